// SPDX-License-Identifier: MIT
// No icon, for programs that link the kit without one of their own (tests, benchmarks).
// Alone in its file so that a program's own definition keeps it out of the link.
#include "platform/desktop/window_icon.h"

namespace swirl {

WindowIconPixels windowIconPixels() { return {}; }

}  // namespace swirl
