#include "playback/track_choice.h"

#include <QHash>
#include <algorithm>
#include <initializer_list>

#include "core/app_paths.h"
#include "core/options.h"

namespace quenvox {
namespace {

// ISO 639-1, 639-2/B and 639-2/T codes of the languages a television list is likely to carry.
struct LanguageCodes {
  std::initializer_list<const char*> codes;
  const char16_t* name;
};
const LanguageCodes kLanguages[] = {
    {{"zh", "chi", "zho", "cmn"}, u"中文"},
    {{"yue"}, u"粤语"},
    {{"en", "eng"}, u"英语"},
    {{"ja", "jpn"}, u"日语"},
    {{"ko", "kor"}, u"韩语"},
    {{"fr", "fre", "fra"}, u"法语"},
    {{"de", "ger", "deu"}, u"德语"},
    {{"es", "spa"}, u"西班牙语"},
    {{"ru", "rus"}, u"俄语"},
    {{"pt", "por"}, u"葡萄牙语"},
    {{"it", "ita"}, u"意大利语"},
    {{"ar", "ara"}, u"阿拉伯语"},
    {{"th", "tha"}, u"泰语"},
    {{"vi", "vie"}, u"越南语"},
    {{"hi", "hin"}, u"印地语"},
};

const QHash<QString, QString>& LanguageNames() {
  static const QHash<QString, QString> names = [] {
    QHash<QString, QString> table;
    for (const LanguageCodes& language : kLanguages) {
      for (const char* code : language.codes) {
        table.insert(QString::fromLatin1(code), QString::fromUtf16(language.name));
      }
    }
    return table;
  }();
  return names;
}

bool IsLowerLetter(QChar c) {
  return c >= u'a' && c <= u'z';
}

// "en", "zh-cn": a lower-case letter, then letters, digits and hyphens. Written out rather than
// as a pattern: the pattern engine is not otherwise needed while the player starts.
bool IsLanguageCode(QStringView code) {
  return !code.isEmpty() && IsLowerLetter(code.front()) && std::ranges::all_of(code, [](QChar c) {
    return IsLowerLetter(c) || (c >= u'0' && c <= u'9') || c == u'-';
  });
}

// A stream's text on one line: control characters and runs of blanks become one blank.
QString OneLine(const QString& text) {
  QString line = text;
  for (QChar& c : line) {
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) c = u' ';
  }
  return line.simplified();
}

std::vector<TrackEntry> EntriesOf(const std::vector<MediaTrack>& tracks, TrackKind kind) {
  std::vector<TrackEntry> entries;
  for (const MediaTrack& track : tracks) {
    if (track.kind == kind) entries.push_back({track.id, TrackLabel(track), track.selected});
  }
  QHash<QString, int> uses;
  for (const TrackEntry& entry : entries) ++uses[entry.label];
  for (TrackEntry& entry : entries) {
    if (uses.value(entry.label) > 1) entry.label += QStringLiteral(" #%1").arg(entry.id);
  }
  return entries;
}

}  // namespace

// Words are separated by commas and blanks, in any number.
QStringList ParseLanguages(QStringView text) {
  QStringList languages;
  qsizetype start = 0;
  for (qsizetype end = 0; end <= text.size(); ++end) {
    if (end < text.size() && text[end] != u',' && !text[end].isSpace()) continue;
    const QString code = text.sliced(start, end - start).toString().toLower();
    if (IsLanguageCode(code) && !languages.contains(code)) languages << code;
    start = end + 1;
  }
  return languages;
}

QString LanguageName(QStringView code) {
  const QString lowered = code.trimmed().toString().toLower();
  const auto subtag = std::ranges::find_if(lowered, [](QChar c) { return c == u'-' || c == u'_'; });
  const QString base = lowered.first(subtag - lowered.begin());
  if (base.isEmpty() || base == u"und") return {};
  return LanguageNames().value(base, code.trimmed().toString());
}

QString TrackLabel(const MediaTrack& track) {
  const QString language = OneLine(track.language);
  const QString name = LanguageName(language);
  const QString title = OneLine(track.title);
  const bool titleSaysMore = !title.isEmpty() && title.compare(name, Qt::CaseInsensitive) != 0 &&
                             title.compare(language, Qt::CaseInsensitive) != 0;
  if (!name.isEmpty()) return titleSaysMore ? QStringLiteral("%1 (%2)").arg(name, title) : name;
  if (!title.isEmpty()) return title;
  const QString kindWord =
      track.kind == TrackKind::Subtitle ? QStringLiteral("字幕") : QStringLiteral("音轨");
  return QStringLiteral("%1 %2").arg(kindWord).arg(track.id);
}

TrackChoices ChoicesOf(const std::vector<MediaTrack>& tracks) {
  TrackChoices choices{
      .offered = false,
      .audio = EntriesOf(tracks, TrackKind::Audio),
      .subtitles = EntriesOf(tracks, TrackKind::Subtitle),
      .subtitlesOff = true,
  };
  const bool video = std::ranges::any_of(
      tracks, [](const MediaTrack& track) { return track.kind == TrackKind::Video; });
  choices.offered = video || choices.audio.size() > 1 || !choices.subtitles.empty();
  choices.subtitlesOff = std::ranges::none_of(choices.subtitles, &TrackEntry::current);
  return choices;
}

TrackChooser::TrackChooser(MediaEngine& engine, QObject* parent)
    : QObject(parent), engine_(engine) {}

void TrackChooser::OnTracksChange() {
  TrackChoices choices = ChoicesOf(engine_.tracks());
  if (choices == choices_) return;
  choices_ = std::move(choices);
  Q_EMIT choicesChanged(choices_);
}

void TrackChooser::ChooseAudio(int id) {
  Choose(TrackKind::Audio, id, choices_.audio);
}

void TrackChooser::ChooseSubtitle(int id) {
  if (id == kNoTrack && choices_.subtitlesOff) return;
  Choose(TrackKind::Subtitle, id, choices_.subtitles);
}

// Only a track the item has, and one that does not already play, is asked for.
void TrackChooser::Choose(TrackKind kind, int id, const std::vector<TrackEntry>& entries) {
  const auto entry = std::ranges::find(entries, id, &TrackEntry::id);
  if (id != kNoTrack && (entry == entries.end() || entry->current)) return;
  engine_.selectTrack(kind, id);
}

void TrackChooser::ApplyPreferredLanguages() {
  const ConfigStore config = Config();
  engine_.setPreferredLanguages({
      .audio = ParseLanguages(config.ReadText(keys::kAudioLanguages)),
      .subtitle = ParseLanguages(config.ReadText(keys::kSubtitleLanguages)),
  });
}

}  // namespace quenvox
