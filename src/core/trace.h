#pragma once

#include <QStringView>

namespace quenvox {

// What the user is shown, for end-to-end tests and bug reports: when the environment variable
// QUENVOX_TRACE names a file, every status line, tray tip, advertisement caption ("ad"), message
// box ("message": title|text) and play count ("1" plays once, "999" loops) the engine is given
// is appended to it as
// "<what>\t<text>" (UTF-8, one line each, line breaks as "\n"). Otherwise nothing is written.
void Trace(QStringView what, QStringView text);

}  // namespace quenvox
