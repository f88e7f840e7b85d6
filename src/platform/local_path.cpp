/*
 * Both parts of a path come from one search for its last platform separator, so "/a.mp3" gives an
 * empty folder and "a.mp3".
 */
#include "platform/local_path.h"

#include <QDir>

namespace quenvox {
namespace {

qsizetype LastSeparator(QStringView path) {
  return path.lastIndexOf(QDir::separator());
}

}  // namespace

QString FolderOf(QStringView path) {
  const qsizetype separator = LastSeparator(path);
  return (separator < 0 ? path : path.first(separator)).toString();
}

// Without a separator the search gives -1, so the cut starts at 0 and keeps the whole text.
QString FileNameOf(QStringView path) {
  return path.mid(LastSeparator(path) + 1).toString();
}

}  // namespace quenvox
