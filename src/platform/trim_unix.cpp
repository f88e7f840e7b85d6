/*
 * Asks the C library to give free heap memory back, with 0 bytes of spare room kept at the top.
 */
#include "platform/trim.h"

#include <malloc.h>

namespace quenvox {

void TrimWorkingSet() {
  malloc_trim(0);
}

}  // namespace quenvox
