#include "stations/own_stations.h"

#include <QHash>
#include <QStringView>
#include <algorithm>

#include "core/text.h"

namespace quenvox {
namespace {

// Blanks, as the station lists' reader trims them.
QStringView Trimmed(QStringView s) {
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (!s.isEmpty() && blank(s.front())) s = s.sliced(1);
  while (!s.isEmpty() && blank(s.back())) s.chop(1);
  return s;
}

// One line of plain text without the characters that would end a name in the file.
QString FileName(QStringView text, bool category) {
  QString name = CleanTitle(text);
  if (category) {
    name.remove(u'[');
    name.remove(u']');
  } else {
    name.replace(u'=', u'＝');
  }
  return Trimmed(name).toString();
}

QString FileAddress(QStringView address) {
  return Trimmed(CleanTitle(address)).toString();
}

}  // namespace

OwnStations OwnStations::Parse(const QByteArray& bytes) {
  OwnStations own;
  // The rows of each category's stations by name: the lines of a station merge without a search
  // through its category, which may hold thousands.
  QList<QHash<QString, qsizetype>> rows;
  qsizetype current = -1;
  const QString text = DecodeText(bytes);
  for (QStringView line : QStringView(text).tokenize(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    const QStringView trimmed = Trimmed(line);
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
      QString name = trimmed.toString();
      name.remove(u'[');
      name.remove(u']');
      name = Trimmed(name).toString();
      const auto& categories = own.categories_;
      current = std::find_if(categories.cbegin(), categories.cend(),
                             [&](const Category& c) { return c.name == name; }) -
                categories.cbegin();
      if (current == categories.size()) {
        own.categories_.append({name, {}});
        rows.emplaceBack();
      }
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (current < 0 || eq < 0) continue;
    const QString name = Trimmed(line.first(eq)).toString();
    const QString address = Trimmed(line.sliced(eq + 1)).toString();
    if (name.isEmpty() || address.isEmpty()) continue;
    Category& category = own.categories_[current];
    const auto row = rows[current].constFind(name);
    if (row == rows[current].cend()) {
      rows[current].insert(name, category.stations.size());
      category.stations.append({name, {address}, category.name});
    } else if (QStringList& addresses = category.stations[*row].addresses;
               !addresses.contains(address)) {
      addresses.append(address);
    }
  }
  return own;
}

QByteArray OwnStations::Encode() const {
  QString text;
  for (const Category& category : categories_) {
    text += u'[' + category.name + QStringLiteral("]\r\n");
    for (const PlaylistStation& station : category.stations) {
      for (const QString& address : station.addresses) {
        text += station.name + u'=' + address + QStringLiteral("\r\n");
      }
    }
  }
  return EncodeGbk(text);
}

QStringList OwnStations::categories() const {
  QStringList names;
  for (const Category& category : categories_) names.append(category.name);
  return names;
}

QList<PlaylistStation> OwnStations::stations(const QString& category) const {
  const Category* found = FindCategory(category);
  return found ? found->stations : QList<PlaylistStation>();
}

const PlaylistStation* OwnStations::Find(const QString& category, const QString& name) const {
  const Category* found = FindCategory(category);
  if (!found) return nullptr;
  for (const PlaylistStation& station : found->stations) {
    if (station.name == name) return &station;
  }
  return nullptr;
}

QString OwnStations::AddCategory(const QString& name) {
  const QString fileName = FileName(name, true);
  if (!fileName.isEmpty() && !FindCategory(fileName)) categories_.append({fileName, {}});
  return fileName;
}

bool OwnStations::Add(PlaylistStation station) {
  station.name = FileName(station.name, false);
  station.category = AddCategory(station.category);
  QStringList addresses;
  for (const QString& address : station.addresses) {
    const QString clean = FileAddress(address);
    if (!clean.isEmpty() && !addresses.contains(clean)) addresses.append(clean);
  }
  Category* category = FindCategory(station.category);
  if (!category || station.name.isEmpty() || addresses.isEmpty()) return false;
  for (PlaylistStation& same : category->stations) {
    if (same.name != station.name) continue;
    bool changed = false;
    for (const QString& address : addresses) {
      if (same.addresses.contains(address)) continue;
      same.addresses.append(address);
      changed = true;
    }
    return changed;
  }
  station.addresses = addresses;
  category->stations.append(std::move(station));
  return true;
}

bool OwnStations::Remove(const QString& category, const QString& name) {
  Category* found = FindCategory(category);
  return found &&
         found->stations.removeIf([&](const PlaylistStation& s) { return s.name == name; }) > 0;
}

bool OwnStations::Replace(const QString& category, const QString& name, PlaylistStation station) {
  Category* found = FindCategory(category);
  if (!found) return false;
  const qsizetype row = std::find_if(found->stations.cbegin(), found->stations.cend(),
                                     [&](const PlaylistStation& s) { return s.name == name; }) -
                        found->stations.cbegin();
  if (row == found->stations.size()) return false;
  const OwnStations before = *this;
  found->stations.removeAt(row);
  const qsizetype left = found->stations.size();
  const QString target = FileName(station.category, true);
  const QString newName = FileName(station.name, false);
  Add(std::move(station));
  if (!Find(target, newName)) {  // nothing the file can hold: the station stays as it was
    *this = before;
    return false;
  }
  // Add may have added a category: look again.
  Category* same = FindCategory(category);
  if (same->stations.size() > left) same->stations.move(left, row);
  return Encode() != before.Encode();
}

bool OwnStations::RemoveCategory(const QString& category) {
  return categories_.removeIf([&](const Category& c) { return c.name == category; }) > 0;
}

void OwnStations::PutFirst(PlaylistStation station, int limit) {
  if (station.addresses.isEmpty()) return;
  const QString first = FileAddress(station.addresses.first());
  const QString name = FileName(station.name, false);
  if (Category* category = FindCategory(AddCategory(station.category))) {
    category->stations.removeIf(
        [&](const PlaylistStation& s) { return s.name == name || s.addresses.value(0) == first; });
  }
  if (!Add(station)) return;
  Category* category = FindCategory(FileName(station.category, true));
  category->stations.move(category->stations.size() - 1, 0);
  if (category->stations.size() > limit) category->stations.resize(limit);
}

OwnStations::Category* OwnStations::FindCategory(const QString& name) {
  for (Category& category : categories_) {
    if (category.name == name) return &category;
  }
  return nullptr;
}

const OwnStations::Category* OwnStations::FindCategory(const QString& name) const {
  return const_cast<OwnStations*>(this)->FindCategory(name);
}

}  // namespace quenvox
