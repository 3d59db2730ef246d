// SPDX-License-Identifier: MIT
#pragma once
// The X11 side of display faults, for platform/sdl/display_faults.cpp.

#include "platform/desktop/failure_line.h"

namespace swirl {

// A lost connection or a refused request ends the program at once, with one line and status 1.
void handleX11Faults();
// Tries the X display itself, for "cannot open the screen: ...": SDL says no more than that it found none.
void whyXDisplayFails(const char* name, FailureLine& why);

}  // namespace swirl
