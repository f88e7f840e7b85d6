#include "platform/local_path.h"

namespace quenvox {

bool IsLocalPath(QStringView address) {
  return address.startsWith(u'/');
}

bool UrlNamesLocalFile(QStringView url) {
  return url.startsWith(u'/');
}

}  // namespace quenvox
