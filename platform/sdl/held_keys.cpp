// SPDX-License-Identifier: MIT
// What the held-key watch of each window system has noted about the key press being handled.
#include "platform/sdl/held_keys.h"

namespace swirl {

PressFacts takePressFacts(HeldKeyWatch& watch) {
    const PressFacts facts = watch.next;
    watch.next = watch.unseen;
    return facts;
}

}  // namespace swirl
