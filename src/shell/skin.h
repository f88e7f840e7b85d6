#pragma once

#include <QString>

namespace quenvox {

// Applies a skin file (a Qt style sheet) to every window of the program; applying another
// replaces it. An empty path does nothing; a missing file, or one above 1 MiB, says so through the
// presenter and leaves the skin as it was.
void ApplySkin(const QString& path);

}  // namespace quenvox
