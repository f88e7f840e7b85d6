#pragma once

namespace quenvox {

// Hands memory the process no longer uses back to the system.
void TrimWorkingSet();

}  // namespace quenvox
