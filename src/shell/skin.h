#pragma once

#include <QString>

namespace quenvox {

// Applies a skin file (a Qt style sheet) to every window of the program; applying another
// replaces it. An empty path does nothing; a missing file says so in a message box.
void ApplySkin(const QString& path);

}  // namespace quenvox
