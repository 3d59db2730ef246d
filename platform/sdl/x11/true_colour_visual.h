// SPDX-License-Identifier: MIT
#pragma once
// A TrueColor visual of 8 bits a channel (24 or 32 bits deep) among a screen's own: SDL 2 draws
// on those, and a server shows them exactly, whatever its default visual (30-bit deep colour too).

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace swirl {

// The screen's best such visual into `found` (depth 24 before 32, whose fourth byte is alpha to
// a compositing manager); false when it has none (an 8-bit display).
bool findTrueColourVisual(Display* display, int screen, XVisualInfo& found);

}  // namespace swirl
