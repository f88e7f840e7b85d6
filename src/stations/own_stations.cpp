#include "stations/own_stations.h"

#include <QStringView>
#include <algorithm>

#include "core/text.h"
#include "stations/station_list.h"

namespace quenvox {
namespace {

// One line of plain text without the characters that would end a name in the file.
QString FileName(QStringView text, bool category) {
  QString name = CleanTitle(text);
  if (category) {
    name.remove(u'[');
    name.remove(u']');
  } else {
    name.replace(u'=', u'＝');
  }
  return TrimBlanks(name).toString();
}

QString FileAddress(QStringView address) {
  return TrimBlanks(CleanTitle(address)).toString();
}

}  // namespace

QString OwnStations::StationName(QStringView name) {
  return FileName(name, false);
}

OwnStations OwnStations::Parse(const QByteArray& bytes) {
  OwnStations own;
  Category* current = nullptr;
  const QString text = DecodeText(bytes);
  for (QStringView line : QStringView(text).tokenize(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    const QStringView trimmed = TrimBlanks(line);
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
      QString name = trimmed.toString();
      name.remove(u'[');
      name.remove(u']');
      name = TrimBlanks(name).toString();
      current = own.FindCategory(name);
      if (!current) current = &own.categories_.emplace_back(Category{name, {}, {}});
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (!current || eq < 0) continue;
    const QString name = TrimBlanks(line.first(eq)).toString();
    const QString address = TrimBlanks(line.sliced(eq + 1)).toString();
    if (name.isEmpty() || address.isEmpty()) continue;
    PlaylistStation* same = current->Find(name);
    if (!same) {
      current->rows.insert(name, current->stations.size());
      current->stations.append({name, {address}, current->name});
    } else if (!same->addresses.contains(address)) {
      same->addresses.append(address);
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
  return found ? const_cast<Category*>(found)->Find(name) : nullptr;
}

QString OwnStations::AddCategory(const QString& name) {
  const QString fileName = FileName(name, true);
  if (!fileName.isEmpty() && !FindCategory(fileName)) categories_.append({fileName, {}, {}});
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
  if (PlaylistStation* same = category->Find(station.name)) {
    bool changed = false;
    for (const QString& address : addresses) {
      if (same->addresses.contains(address)) continue;
      same->addresses.append(address);
      changed = true;
    }
    return changed;
  }
  station.addresses = addresses;
  category->rows.insert(station.name, category->stations.size());
  category->stations.append(std::move(station));
  return true;
}

bool OwnStations::Remove(const QString& category, const QString& name) {
  Category* found = FindCategory(category);
  if (!found || !found->stations.removeIf([&](const PlaylistStation& s) { return s.name == name; }))
    return false;
  found->Reindex();
  return true;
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
  found->Reindex();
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
  if (same->stations.size() > left) {
    same->stations.move(left, row);
    same->Reindex();
  }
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
    category->Reindex();
  }
  if (!Add(station)) return;
  Category* category = FindCategory(FileName(station.category, true));
  category->stations.move(category->stations.size() - 1, 0);
  if (category->stations.size() > limit) category->stations.resize(limit);
  category->Reindex();
}

void OwnStations::Category::Reindex() {
  rows.clear();
  for (qsizetype row = 0; row < stations.size(); ++row) rows.insert(stations[row].name, row);
}

PlaylistStation* OwnStations::Category::Find(const QString& station) {
  const auto row = rows.constFind(station);
  return row == rows.cend() ? nullptr : &stations[*row];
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
