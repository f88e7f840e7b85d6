#include "platform/local_path.h"

namespace quenvox {

bool IsLocalPath(QStringView address) {
  return address.contains(u":\\");
}
bool UrlNamesLocalFile(QStringView url) {
  return !url.isEmpty() && url[0] >= u'C' && url[0] <= u'Z';
}

QString FolderOf(QStringView path) {
  const qsizetype slash = path.lastIndexOf(u'\\');
  return (slash < 0 ? path : path.first(slash)).toString();
}

QString FileNameOf(QStringView path) {
  return path.mid(path.lastIndexOf(u'\\') + 1).toString();
}

}  // namespace quenvox
