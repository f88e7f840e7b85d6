/*
 * Looks at the first character alone, without asking the disk; empty text is no local file.
 */
#include "platform/local_path.h"

namespace quenvox {

bool UrlNamesLocalFile(QStringView url) {
  return url.startsWith(u'/');
}

}  // namespace quenvox
