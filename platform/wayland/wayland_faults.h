// SPDX-License-Identifier: MIT
#pragma once
// What goes wrong with a Wayland display, each in one line that names it: no socket, not a
// socket, refused, a server that is not a compositor, a connection lost or a request refused.

#include <wayland-client.h>

#include <string>

#include "platform/desktop/failure_line.h"

namespace swirl {

// libwayland's own messages go nowhere: the fault comes back from the call, told in our line.
void keepLibraryLogQuiet();
// The compositor's socket name as the person set it (WAYLAND_DISPLAY, else libwayland's default).
std::string compositorName();
// Why wl_display_connect failed with that errno, for "cannot open the screen: ...".
void whyNoConnection(FailureLine& why, int error);
// The fault of a display whose last call failed: lost, refused a request, or sent what is not
// Wayland. `during` says what was under way ("while starting", or "" once up).
void whyDisplayFailed(FailureLine& why, wl_display* display, const char* during);

}  // namespace swirl
