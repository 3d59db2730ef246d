// SPDX-License-Identifier: MIT
// Where the window system cannot say which keys are down, no press is taken for a held key's.
#include "platform/sdl/held_keys.h"

namespace swirl {

void startHeldKeyWatch(HeldKeyWatch&, SDL_Window*) {}
void onSystemEvent(HeldKeyWatch&, const SDL_SysWMmsg&) {}

}  // namespace swirl
