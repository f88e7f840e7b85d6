#include "platform/local_path.h"

namespace quenvox {

// The empty check comes first, because url[0] needs a character to read.
bool UrlNamesLocalFile(QStringView url) {
  return !url.isEmpty() && url[0] >= u'C' && url[0] <= u'Z';
}

}  // namespace quenvox
