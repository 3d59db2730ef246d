// SPDX-License-Identifier: MIT
// Wayland under SDL: what SDL 2 leaves undone on a compositor (wayland_side.h), put together for
// the window thread.
#include <SDL_syswm.h>

#include <type_traits>

#include "platform/sdl/wayland/wayland_side.h"
#include "platform/sdl/window_system.h"

namespace swirl {

namespace {

class WaylandSystem final : public WindowSystem {
public:
    const char* sdlDriver() const override { return "wayland"; }
    const char* displayVariable() const override { return "WAYLAND_DISPLAY"; }

    void prepareEnvironment() override { prepareWaylandEnvironment(); }
    std::string displayName() const override { return waylandDisplayName(); }
    void whyNoDisplay(FailureLine& why) const override { whyWaylandDisplayFails(waylandDisplayName(), why); }
    void beforeWindow() override { chooseWaylandWayToScreen(); }

    void attach(SDL_Window* window, const ScreenTarget&, const WakeChannel&) override {
        window_ = window;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        display_ = SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND ? info.info.wl.display : nullptr;
    }
    void windowShown() override {
        if (display_ == nullptr) return;
        keepWaylandWindowSize(window_);
        startWaylandSide(side_, display_);
    }
    void detach() override {
        endWaylandSide(side_);
        display_ = nullptr;
        window_ = nullptr;
    }

    void eventsPumped() override { pumpWaylandSide(side_); }
    PressFacts pressFacts(const SDL_KeyboardEvent& event, bool altGrKeyDown) override {
        return {.isAltGrKey = isWaylandAltGrPress(side_, event), .modifiers = sdlModifiers(event, altGrKeyDown)};
    }
    // SDL 2.26 turns text input on only for a keyboard that was in the seat when it started.
    void focusGained() override { SDL_StartTextInput(); }
    // (SDL 2.26 has no way to clear the dead key its Wayland compose state holds: none forgotten.)
    bool typesWithThePressOrNever() const override { return true; }
    std::string connectionFault() override { return waylandFault(side_); }

private:
    SDL_Window* window_ = nullptr;
    wl_display* display_ = nullptr;
    WaylandSide side_;
};

static_assert(std::is_trivially_destructible_v<WaylandSystem>);
WaylandSystem wayland;

}  // namespace

WindowSystem& waylandWindowSystem = wayland;

}  // namespace swirl
