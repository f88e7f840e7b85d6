#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "engine/media_engine.h"

namespace quenvox {

// The language codes of a setting, in order: separated by commas or blanks, lowered, each one
// at most once. A code that is not an ASCII letter followed by letters, digits and '-' is
// dropped.
QStringList ParseLanguages(QStringView text);
// The name the menus give a language code ("chi", "zho", "zh" and "zh-CN" are "中文"); an unknown
// code as it is; empty for none or "und" (undetermined).
QString LanguageName(QStringView code);
// A track as the menus list it: "中文 (国语)" with a language and a title of its own, else the
// language's name or the title alone, else "音轨 2" or "字幕 2" (by the track's id). Control
// characters of a stream's title become blanks.
QString TrackLabel(const MediaTrack& track);

struct TrackEntry {
  int id = kNoTrack;
  QString label;
  bool current = false;
  bool operator==(const TrackEntry&) const = default;
};

// What the "音轨" and "字幕" menus offer for an item's tracks.
struct TrackChoices {
  // Whether the menus show: while what plays has video, more than one sound track or subtitles
  // (a radio station's one sound track offers no choice).
  bool offered = false;
  std::vector<TrackEntry> audio;
  std::vector<TrackEntry> subtitles;
  bool subtitlesOff = true;  // no subtitle track plays: "关闭字幕" is ticked
  bool operator==(const TrackChoices&) const = default;
};

// The menus' entries for `tracks` in the stream's order. Tracks of one kind with the same label
// are told apart by their id ("中文 #2").
TrackChoices ChoicesOf(const std::vector<MediaTrack>& tracks);

// Between the engine's tracks and the menus that list them: what to offer goes out through
// choicesChanged, the user's choice comes in through Choose... and reaches the engine. The menus
// tick what the engine reports, not what was asked for.
class TrackChooser : public QObject {
  Q_OBJECT

 public:
  explicit TrackChooser(MediaEngine& engine, QObject* parent = nullptr);

  const TrackChoices& choices() const { return choices_; }

  // The engine's tracks or its choice among them changed.
  void OnTracksChange();
  void ChooseAudio(int id);
  // kNoTrack turns subtitles off.
  void ChooseSubtitle(int id);
  // Hands the languages of config.ini (keys::kAudioLanguages, keys::kSubtitleLanguages) to the
  // engine: every channel started after it chooses its tracks by them.
  void ApplyPreferredLanguages();

 Q_SIGNALS:
  void choicesChanged(const TrackChoices& choices);

 private:
  void Choose(TrackKind kind, int id, const std::vector<TrackEntry>& entries);

  MediaEngine& engine_;
  TrackChoices choices_;
};

}  // namespace quenvox
