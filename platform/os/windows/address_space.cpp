// SPDX-License-Identifier: MIT
// Windows sets no limit on a process's address space short of the machine's own: there is
// always room as far as the kit can tell; allocations that fail are still checked where made.
#include "platform/os/desktop_system.h"

namespace swirl {

bool addressSpaceLeft(size_t) { return true; }
void keepToOneHeap() {}

}  // namespace swirl
