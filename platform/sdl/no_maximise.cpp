// SPDX-License-Identifier: MIT
// Where the kit knows no way to offer a maximise of its own, SDL's report of a maximised window
// is the only one it takes.
#include "platform/sdl/maximise.h"

namespace swirl {

void offerMaximise(MaximiseWatch&, SDL_Window*) {}
bool asksToMaximise(const MaximiseWatch&, const SDL_SysWMmsg&) { return false; }

}  // namespace swirl
