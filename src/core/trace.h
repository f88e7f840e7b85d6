#pragma once

#include <QStringView>

namespace quenvox {

// What the user is shown, for end-to-end tests and bug reports: when the environment variable
// QUENVOX_TRACE names a file, every status line and tray tip is appended to it as
// "<what>\t<text>" (UTF-8, one line each, line breaks as "\n"). Otherwise nothing is written.
void Trace(QStringView what, QStringView text);

}  // namespace quenvox
