// SPDX-License-Identifier: MIT
#pragma once
// What goes wrong with the display, in one line each: the connection lost, a request refused,
// a display that cannot be opened at all. The reasons are built without allocating.

#include <string>

#include "platform/desktop/failure_line.h"

namespace swirl {

// From here on a lost connection to the X server, or a request it refuses, ends the program at
// once with one line and status 1, whichever thread meets it. Before SDL opens the display: a
// fault during start-up must not reach Xlib's own handlers, which end the program through exit.
void handleDisplayFaults();

// The display the kit shows its window on, as the person named it (":0"), or empty.
std::string displayName();
// DISPLAY, else WAYLAND_DISPLAY, else "": for the lines told when memory has run out.
const char* displayInEnvironment();

// True when SDL's last error is its own out-of-memory one.
bool sdlRanOutOfMemory();

// Why the window system named by the environment cannot be used, for "cannot open the screen: ...".
void whyNoDisplay(FailureLine& why);

}  // namespace swirl
