#include "online/vendor_server.h"

#include <QDesktopServices>
#include <cstring>

#include "core/app_paths.h"

namespace quenvox {

QUrl VendorUrl(QStringView path) {
  QString base = Config().ReadText(keys::kServer);
  while (base.endsWith(u'/')) base.chop(1);
  return QUrl(base + path.toString());
}

QUrl BrowserUrl(QStringView address) {
  const QUrl url = address.startsWith(u'/') ? VendorUrl(address) : QUrl(address.toString());
  const bool web = url.scheme() == u"http" || url.scheme() == u"https";
  return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

bool OpenInBrowser(QStringView address) {
  const QUrl url = BrowserUrl(address);
  return !url.isEmpty() && QDesktopServices::openUrl(url);
}

bool IsUsableDownload(const QByteArray& body) {
  const QByteArrayView text(body.constData(),
                            static_cast<qsizetype>(qstrnlen(body.constData(), body.size())));
  return !text.isEmpty() && !text.contains(QByteArrayView(kHtmlErrorMarker));
}

}  // namespace quenvox
