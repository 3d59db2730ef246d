// SPDX-License-Identifier: MIT
// How much address space is left, by asking for it: a reservation that is given back at once.
#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/os/desktop_system.h"

namespace swirl {

bool addressSpaceLeft(size_t bytes) {
    // Reserved, never touched: it costs no memory, only counts against ulimit -v.
    void* reserved = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED) return false;
    munmap(reserved, bytes);
    return true;
}

void keepToOneHeap() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace swirl
