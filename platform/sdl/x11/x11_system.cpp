// SPDX-License-Identifier: MIT
// X11 under SDL: everything the window thread asks of the X server beside SDL, on the connection
// SDL opened, from the parts in this folder (x11_parts.h).
#include <type_traits>

#include "platform/sdl/window_system.h"
#include "platform/sdl/x11/x11_parts.h"

namespace swirl {

Display* x11DisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) return info.info.x11.display;
    return nullptr;
}

namespace {

class X11System final : public WindowSystem {
public:
    const char* sdlDriver() const override { return "x11"; }
    const char* displayVariable() const override { return "DISPLAY"; }

    void beforeSdlStarts() override { handleX11Faults(); }

    void whyNoDisplay(FailureLine& why) const override {
        if (const char* name = setInEnvironment("DISPLAY")) return whyXDisplayFails(name, why);
        WindowSystem::whyNoDisplay(why);
    }

    bool chooseDrawableVisual(SDL_Window* window) override { return swirl::chooseDrawableVisual(x11DisplayOf(window)); }

    SDL_Window* openForeignWindow(const ScreenTarget& target) override {
        foreign_ = {.target = target};
        return swirl::openForeignWindow(foreign_);
    }

    void attach(SDL_Window* window, const ScreenTarget& target, const WakeChannel& wake) override {
        keys_ = {};
        maximise_ = {};
        window_ = 0;
        if (foreign_.target != target) foreign_ = {};  // made by openForeignWindow for this target, or none
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        display_ = SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.display : nullptr;
        if (display_ == nullptr) return startEventWait(wait_, nullptr, wake);
        window_ = info.info.x11.window;
        const bool foreign = foreign_.drawnInto != 0;
        if (foreign) watchForeignWindow(foreign_, display_);
        if (target.input == InputRule::demoKeys) startHeldKeys(keys_, display_);
        if (target.kind == TargetKind::ownWindow) offerMaximise();
        startEventWait(wait_, display_, wake);
    }

    // The foreign window stays watched: errors about it may still come in as SDL lets go of the display.
    void detach() override {
        display_ = nullptr;
        foreign_ = {};
    }

    bool waitForEvents(int timeoutMs) override { return swirl::waitForEvents(wait_, timeoutMs); }

    bool onSystemEvent(const SDL_SysWMmsg& message) override {
        if (message.subsystem != SDL_SYSWM_X11) return false;
        const XEvent& event = message.msg.x11.event;
        if (foreign_.drawnInto != 0) onForeignSystemEvent(foreign_, event);
        onKeyEvent(keys_, event);
        return asksToMaximise(maximise_, event);
    }

    // The server's own word on Alt and AltGr where it has shown us the press; SDL's otherwise.
    PressFacts pressFacts(const SDL_KeyboardEvent& event, bool altGrKeyDown) override {
        const X11Press press = takePress(keys_);
        PressFacts facts{press.held, press.isAltGrKey, sdlModifiers(event, altGrKeyDown && !press.modifiersKnown)};
        if (press.modifiersKnown) {
            facts.modifiers.alt = press.alt;
            facts.modifiers.altGr = press.altGr;
        }
        return facts;
    }

    bool typesWithThePressOrNever() const override { return true; }
    // SDL clears its input method's half-typed dead key when text input stops and starts.
    void forgetDeadKey() override {
        SDL_StopTextInput();
        SDL_StartTextInput();
    }
    void offerMaximise() override {
        if (display_ != nullptr) swirl::offerMaximise(maximise_, display_, window_);
    }
    bool grantsFullScreen() override { return display_ == nullptr || windowManagerDoesFullScreen(display_); }
    bool targetLost() override { return foreign_.drawnInto != 0 && foreignWindowLost(foreign_); }

private:
    Display* display_ = nullptr;
    unsigned long window_ = 0;
    X11Keys keys_;
    MaximiseWatch maximise_;
    EventWait wait_;
    ForeignWindow foreign_;
};

static_assert(std::is_trivially_destructible_v<X11System>);
X11System x11;

}  // namespace

WindowSystem& x11WindowSystem = x11;

}  // namespace swirl
