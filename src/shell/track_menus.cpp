#include "shell/track_menus.h"

#include <QMenu>

#include "playback/track_choice.h"

namespace quenvox {

TrackMenus::TrackMenus(QMenu& menu, QObject* parent) : QObject(parent) {
  audioMenu_ = menu.addMenu(QStringLiteral("音轨"));
  audioMenu_->setObjectName(QStringLiteral("音轨菜单"));
  subtitleMenu_ = menu.addMenu(QStringLiteral("字幕"));
  subtitleMenu_->setObjectName(QStringLiteral("字幕菜单"));
  Show(TrackChoices());
}

void TrackMenus::Show(const TrackChoices& choices) {
  audioMenu_->menuAction()->setVisible(choices.offered);
  subtitleMenu_->menuAction()->setVisible(choices.offered);
  Fill(*audioMenu_, choices.audio, &TrackMenus::audioTrackChosen);
  std::vector<TrackEntry> subtitles = choices.subtitles;
  subtitles.push_back({kNoTrack, QStringLiteral("关闭字幕"), choices.subtitlesOff});
  Fill(*subtitleMenu_, subtitles, &TrackMenus::subtitleChosen);
}

// A tick stays where the engine's report put it: a choice moves it once the engine has made it.
void TrackMenus::Fill(QMenu& menu, const std::vector<TrackEntry>& entries,
                      void (TrackMenus::*chosen)(int)) {
  menu.clear();
  for (const TrackEntry& entry : entries) {
    // A stream's title is text, not a caption with a shortcut letter.
    QAction* action = menu.addAction(QString(entry.label).replace(u'&', QStringLiteral("&&")));
    action->setCheckable(true);
    action->setChecked(entry.current);
    connect(action, &QAction::triggered, this,
            [this, action, chosen, id = entry.id, current = entry.current] {
              action->setChecked(current);
              Q_EMIT(this->*chosen)(id);
            });
  }
}

}  // namespace quenvox
