/*
 * Scans the dragged URLs once, returning at the first local file but holding the first network
 * address until the scan ends.
 */
#include "widgets/drop_item.h"

#include <QMimeData>
#include <QUrl>

#include "engine/engine_address.h"

namespace quenvox {

QString DroppedItem(const QMimeData* data) {
  QString address;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
    if (address.isEmpty() && classifyAddress(url.toString()) == AddressKind::Network) {
      address = url.toString();
    }
  }
  return address;
}

}  // namespace quenvox
