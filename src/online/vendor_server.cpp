#include "online/vendor_server.h"

#include <cstring>

#include "core/app_paths.h"

namespace quenvox {

QUrl VendorUrl(QStringView path) {
  QString base = Config().ReadText(keys::kServer);
  while (base.endsWith(u'/')) base.chop(1);
  return QUrl(base + path.toString());
}

bool IsUsableDownload(const QByteArray& body) {
  const QByteArrayView text(body.constData(),
                            static_cast<qsizetype>(qstrnlen(body.constData(), body.size())));
  return !text.isEmpty() && !text.contains(QByteArrayView(kHtmlErrorMarker));
}

}  // namespace quenvox
