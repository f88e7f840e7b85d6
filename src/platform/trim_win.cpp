#include "platform/trim.h"

#include <windows.h>

namespace quenvox {

// With -1 for both sizes, Windows takes as many pages as it can out of the working set.
void TrimWorkingSet() {
  SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

}  // namespace quenvox
