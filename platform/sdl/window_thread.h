// SPDX-License-Identifier: MIT
#pragma once
// The SDL backend's window thread: every SDL video call happens on this one thread.

#include <string>

namespace swirl {

struct DesktopKit;
struct WindowView;

// Makes the window, keeps it up to date and turns SDL's events into key texts until the kit
// asks it to stop (the protocol of platform/desktop/window_backend.h). `view` is the backend's
// own, made once on the demo's thread.
void runSdlWindowThread(DesktopKit& kit, WindowView& view);
// The display as the person named it, of the window system SDL picked, or before it has picked
// the one the environment names. On any thread.
std::string shownDisplayName();

}  // namespace swirl
