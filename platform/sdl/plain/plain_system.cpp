// SPDX-License-Identifier: MIT
// A window system where SDL's word is all there is: no press is taken for a held key's, Alt and
// AltGr are SDL's, SDL's report of a maximised window is the only maximise, and SDL waits.
#include <type_traits>

#include "platform/sdl/window_system.h"

namespace swirl {

namespace {

class PlainSystem final : public WindowSystem {
public:
    const char* sdlDriver() const override { return nullptr; }
    void attach(SDL_Window*, const ScreenTarget&, const WakeChannel&) override {}
};

static_assert(std::is_trivially_destructible_v<PlainSystem>);
PlainSystem plain;

}  // namespace

WindowSystem& plainWindowSystem = plain;

}  // namespace swirl
