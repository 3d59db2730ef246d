// SPDX-License-Identifier: MIT
// What the held-key watch of each window system has noted about the key press being handled.
#include "platform/sdl/held_keys.h"

namespace swirl {

bool takeHeldPress(HeldKeyWatch& watch) {
    const bool held = watch.nextPressWasHeld;
    watch.nextPressWasHeld = false;
    return held;
}

bool takeAltGrPress(HeldKeyWatch& watch) {
    const bool altGr = watch.nextPressIsAltGr;
    watch.nextPressIsAltGr = false;
    return altGr;
}

}  // namespace swirl
