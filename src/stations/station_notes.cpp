#include "stations/station_notes.h"

#include <QFile>
#include <QFileInfo>

#include "core/text.h"
#include "online/directory_reader.h"
#include "stations/station_selection.h"

namespace quenvox {
namespace {

constexpr qint64 kMaxNotesBytes = 4 * 1024 * 1024;

QString PageName(ListPage page) {
  return page == ListPage::Tv ? QStringLiteral("tv") : QStringLiteral("radio");
}

// A name as a line of the file holds it: no tab, no line break.
QString FileName(const QString& name) {
  return CleanTitle(name).trimmed();
}

}  // namespace

QString StationMarkTip(const StationNote& note) {
  const QString since = note.since.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
  switch (note.mark) {
    case StationMark::None:
      return {};
    case StationMark::Broken:
      return QStringLiteral("电台目录检查时这个电台无法收听（自 %1 起）").arg(since);
    case StationMark::Unknown:
      return QStringLiteral("电台目录已不再收录这个电台（自 %1 起）").arg(since);
    case StationMark::FailedToOpen:
      return QStringLiteral("这个电台上次播放时无法打开（自 %1 起）").arg(since);
  }
  return {};
}

StationNotes::StationNotes(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)) {
  Load();
}

QString StationNotes::DefaultPath() {
  return QFileInfo(OwnListPath(ListPage::Radio)).absolutePath() +
         QStringLiteral("/stationnotes.txt");
}

void StationNotes::Load() {
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxNotesBytes) return;
  const QString text = DecodeText(file.readAll());
  for (QStringView line : QStringView(text).split(u'\n')) {
    const QList<QStringView> fields = (line.endsWith(u'\r') ? line.chopped(1) : line).split(u'\t');
    if (fields.size() != 5) continue;
    const ListPage page = fields[0] == u"tv" ? ListPage::Tv : ListPage::Radio;
    Entry entry{FileName(fields[1].toString()), {}};
    if (entry.name.isEmpty() || FindEntry(page, entry.name)) continue;
    if (IsDirectoryUuid(fields[2])) entry.note.uuid = fields[2].toString();
    const int mark = fields[3].toInt();
    entry.note.since = QDateTime::fromString(fields[4].toString(), Qt::ISODate);
    if (mark >= 1 && mark <= 3 && entry.note.since.isValid()) {
      entry.note.mark = static_cast<StationMark>(mark);
    } else {
      entry.note.since = {};
    }
    if (!entry.note.uuid.isEmpty() || entry.note.mark != StationMark::None) {
      entries_[static_cast<int>(page)].append(std::move(entry));
    }
  }
}

void StationNotes::Store(ListPage page) {
  QString text;
  for (ListPage each : kListPages) {
    for (const Entry& entry : entries_[static_cast<int>(each)]) {
      if (entry.note.uuid.isEmpty() && entry.note.mark == StationMark::None) continue;
      text += PageName(each) + u'\t' + entry.name + u'\t' + entry.note.uuid + u'\t' +
              QString::number(static_cast<int>(entry.note.mark)) + u'\t' +
              (entry.note.since.isValid() ? entry.note.since.toString(Qt::ISODate) : QString()) +
              QStringLiteral("\r\n");
    }
  }
  // A notes file that cannot be written loses nothing the user entered: the lists stay whole.
  WriteFileAtomically(path_, EncodeGbk(text));
  Q_EMIT changed(page);
}

StationNotes::Entry* StationNotes::FindEntry(ListPage page, const QString& name) {
  for (Entry& entry : entries_[static_cast<int>(page)]) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

const StationNote* StationNotes::Find(ListPage page, const QString& name) const {
  const Entry* entry = const_cast<StationNotes*>(this)->FindEntry(page, FileName(name));
  return entry ? &entry->note : nullptr;
}

QList<RememberedStation> StationNotes::Remembered() const {
  QList<RememberedStation> remembered;
  for (ListPage page : kListPages) {
    for (const Entry& entry : entries_[static_cast<int>(page)]) {
      if (!entry.note.uuid.isEmpty()) remembered.append({page, entry.name, entry.note.uuid});
    }
  }
  return remembered;
}

QHash<QString, StationNote> StationNotes::Marked(ListPage page) const {
  QHash<QString, StationNote> marked;
  for (const Entry& entry : entries_[static_cast<int>(page)]) {
    if (entry.note.mark != StationMark::None) marked.insert(entry.name, entry.note);
  }
  return marked;
}

QHash<QString, QString> StationNotes::MarkTips(ListPage page) const {
  QHash<QString, QString> tips;
  const QHash<QString, StationNote> marked = Marked(page);
  for (auto it = marked.begin(); it != marked.end(); ++it) {
    tips.insert(it.key(), StationMarkTip(it.value()));
  }
  return tips;
}

void StationNotes::Remember(ListPage page, const QString& name, const QString& uuid) {
  const QString key = FileName(name);
  if (key.isEmpty() || !IsDirectoryUuid(uuid)) return;
  Entry* entry = FindEntry(page, key);
  if (!entry) {
    entries_[static_cast<int>(page)].append({key, {}});
    entry = &entries_[static_cast<int>(page)].last();
  }
  if (entry->note.uuid == uuid) return;
  entry->note.uuid = uuid;
  Store(page);
}

void StationNotes::Mark(ListPage page, const QString& name, StationMark mark, const QDateTime& at) {
  const QString key = FileName(name);
  if (key.isEmpty()) return;
  Entry* entry = FindEntry(page, key);
  if (!entry) {
    if (mark == StationMark::None) return;
    entries_[static_cast<int>(page)].append({key, {}});
    entry = &entries_[static_cast<int>(page)].last();
  }
  if (entry->note.mark == mark) return;
  entry->note.mark = mark;
  entry->note.since = mark == StationMark::None ? QDateTime() : at.toUTC();
  Store(page);
}

void StationNotes::ClearMark(ListPage page, const QString& name) {
  Mark(page, name, StationMark::None);
}

}  // namespace quenvox
