// SPDX-License-Identifier: MIT
// Windows under SDL: the window's own messages for held keys and Wine's AltGr, Windows' own way of
// telling AltGr, the maximise box and a saver's preview (windows_parts.h).
#include <type_traits>

#include "platform/sdl/window_system.h"
#include "platform/sdl/windows/windows_parts.h"

namespace swirl {

namespace {

class WindowsSystem final : public WindowSystem {
public:
    const char* sdlDriver() const override { return "windows"; }

    void whyNoDisplay(FailureLine& why) const override { formatLine(why, "%s", SDL_GetError()); }

    SDL_Window* openForeignWindow(const ScreenTarget& target) override {
        foreign_ = {.target = target};
        return swirl::openForeignWindow(foreign_);
    }

    void attach(SDL_Window* window, const ScreenTarget& target, const WakeChannel&) override {
        keys_ = {};
        if (foreign_.target != target) foreign_ = {};
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        window_ = SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WINDOWS ? info.info.win.window : nullptr;
        if (target.input == InputRule::demoKeys) startHeldKeys(keys_);
        if (target.kind == TargetKind::ownWindow) offerMaximise();
    }
    void detach() override {
        if (foreign_.drawnInto != 0) closeForeignWindow(foreign_);
        foreign_ = {};
        window_ = nullptr;
    }

    bool onSystemEvent(const SDL_SysWMmsg& message) override {
        if (message.subsystem == SDL_SYSWM_WINDOWS) onKeyMessage(keys_, message);
        return false;  // SDL reports the maximise box's use as the window maximised
    }

    // Windows reports AltGr as right Alt with left Ctrl, and so it reports that very chord on a
    // layout without AltGr: either way only the character the press yields, if any, counts.
    // Wine names AltGr's key instead, and the rules then know it as held.
    PressFacts pressFacts(const SDL_KeyboardEvent& event, bool altGrKeyDown) override {
        const WindowsPress press = takePress(keys_);
        PressFacts facts{press.held, press.isAltGrKey, sdlModifiers(event, altGrKeyDown)};
        if (!altGrKeyDown) {
            const Uint16 mod = event.keysym.mod;
            facts.modifiers.altGr = (mod & KMOD_RALT) && (mod & KMOD_LCTRL) && !(mod & KMOD_LALT);
            facts.modifiers.alt = (mod & KMOD_LALT) || ((mod & KMOD_RALT) && !facts.modifiers.altGr);
        }
        return facts;
    }

    void offerMaximise() override {
        if (window_ != nullptr) offerMaximiseBox(window_);
    }
    bool targetLost() override { return foreign_.drawnInto != 0 && foreignWindowLost(foreign_); }

private:
    HWND window_ = nullptr;
    WindowsKeys keys_;
    ForeignWindow foreign_;
};

static_assert(std::is_trivially_destructible_v<WindowsSystem>);
WindowsSystem windows;

}  // namespace

WindowSystem& windowsWindowSystem = windows;

}  // namespace swirl
