#pragma once

#include <QString>

class QMimeData;

namespace quenvox {

// What a drag brings the player: its first local file (as a path), or else its first network
// address; empty when it brings neither.
QString DroppedItem(const QMimeData* data);

}  // namespace quenvox
