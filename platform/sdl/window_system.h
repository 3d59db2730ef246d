// SPDX-License-Identifier: MIT
#pragma once
// What the SDL backend's window thread asks of the window system under SDL, where SDL itself
// cannot say: one object per window system, each in a folder of its own (x11/, wayland/,
// windows/, and plain/ for a system with nothing to add), chosen at run time from the driver SDL
// picked. It attaches once to the window and then answers every question of the window thread.
// A new window system is a folder whose CMakeLists.txt names its object (swirl_sdl_window_system)
// and a line in platform/sdl/CMakeLists.txt.

#include <SDL.h>
#include <SDL_syswm.h>

#include <span>
#include <string>

#include "platform/desktop/failure_line.h"
#include "platform/keyboard.h"
#include "platform/os/desktop_system.h"
#include "platform/screen_target.h"

namespace swirl {

// What the window system says of a key press, with SDL's own word where it has none.
struct PressFacts {
    bool held = false;        // its key was down when the focus arrived and has not been released since
    bool isAltGrKey = false;  // the key is AltGr itself (ISO_Level3_Shift or Mode_switch)
    KeyModifiers modifiers;   // final: Shift, Ctrl and Num Lock as SDL has them, Alt and AltGr as the system tells
};

// Kept in a static object of its folder, never destroyed (an exit on the demo's thread must not
// take it from under the window thread), and made as new by attach (a foreign window already by
// openForeignWindow, just before).
class WindowSystem {
public:
    // SDL's name for the driver it stands beside ("x11"); null for the plain one, which stands
    // beside every driver that no other claims.
    virtual const char* sdlDriver() const = 0;
    // The environment variable that names its display ("DISPLAY"), or null where there is none.
    virtual const char* displayVariable() const { return nullptr; }

    // Of every window system the build carries, before SDL picks one.
    // On the demo's thread before the window thread starts: what the libraries read from the
    // environment, where the person has not set it.
    virtual void prepareEnvironment() {}
    // On the window thread before SDL starts: the faults SDL may meet while it opens the display.
    virtual void beforeSdlStarts() {}
    // Of the one the environment names when SDL has picked none, or the one SDL picked.
    // The display as the person named it (":0", "wayland-1"), or empty.
    virtual std::string displayName() const;
    // Why SDL found no display to use, for "cannot open the screen: ...".
    virtual void whyNoDisplay(FailureLine& why) const;

    // Of the one SDL picked, before the window is made. The way to the screen, where SDL has a choice.
    virtual void beforeWindow() {}
    // SDL could not draw on the window's default visual: true when it takes another for the next
    // window it makes.
    virtual bool chooseDrawableVisual(SDL_Window* window);
    // An SDL window over a window of someone else's (a given, root or child window); null, with
    // SDL_GetError set, when there is none.
    virtual SDL_Window* openForeignWindow(const ScreenTarget& target);

    // Once, with the window made and before it is shown: the watches the target's rule needs
    // (keys, maximise, a foreign window's end) and the wait on the kit's wake-up channel.
    virtual void attach(SDL_Window* window, const ScreenTarget& target, const WakeChannel& wake) = 0;
    // Once the window is shown.
    virtual void windowShown() {}
    // After SDL_DestroyWindow: whatever the system made for the window goes too.
    virtual void detach() {}

    // Sleeps at most timeoutMs; true when events may be waiting to be pumped.
    virtual bool waitForEvents(int timeoutMs);
    // After each SDL_PumpEvents.
    virtual void eventsPumped() {}
    // A raw event of the window system's own, which SDL queues just before the events it makes of
    // it; true when it asks for the window to be maximised.
    virtual bool onSystemEvent(const SDL_SysWMmsg& message);
    // Of the key press SDL reports now; altGrKeyDown: a key the rules know as AltGr is held.
    virtual PressFacts pressFacts(const SDL_KeyboardEvent& event, bool altGrKeyDown);
    virtual void focusGained() {}
    // True when the input method types a press's text in the same round of events as the press,
    // or never (a dead key before it that cannot combine with it): a press still without its
    // text once a round is taken then counts by its own character. X11's and Wayland's through
    // SDL; Windows types the dead key's character and the key's both.
    virtual bool typesWithThePressOrNever() const { return false; }
    // Drops the dead key an ignored chord left half-typed in the input method, where it can.
    virtual void forgetDeadKey() {}
    // Offers the window's maximise again after full screen, whose style SDL resets.
    virtual void offerMaximise() {}
    // Whether a window manager is there to carry out SDL's full-screen requests.
    virtual bool grantsFullScreen() { return true; }
    // The foreign window drawn into has gone away.
    virtual bool targetLost() { return false; }
    // SDL_QUIT may be a lost connection: the line to end with then, else empty.
    virtual std::string connectionFault() { return {}; }

protected:
    WindowSystem() = default;
    ~WindowSystem() = default;
};

// Every window system the build carries, the plain one last: a list the build writes from the
// swirl_sdl_window_system lines (platform/sdl/CMakeLists.txt).
std::span<WindowSystem* const> windowSystems();
// The one standing beside SDL's driver (SDL_GetCurrentVideoDriver), else the plain one.
WindowSystem& windowSystemFor(const char* sdlDriver);
// The one the environment names: SDL_VIDEODRIVER's, else the first whose display variable is
// set (DISPLAY's, then WAYLAND_DISPLAY's), else the first that needs none (Windows', or the plain
// one): for the lines told before SDL has picked, or when it picked none.
WindowSystem& windowSystemInEnvironment();

// SDL's own word on a press's modifiers (AltGr as its Mode key), and where a key known as AltGr
// is held (Wayland, Wine, which name only AltGr's key) SDL's right Alt taken as AltGr's own.
KeyModifiers sdlModifiers(const SDL_KeyboardEvent& event, bool altGrKeyDown);
// The variable's value, or null when it is not set or empty (which the window systems take alike).
const char* setInEnvironment(const char* name);
// DISPLAY, else WAYLAND_DISPLAY, else "": for the lines told when memory has run out.
const char* displayInEnvironment();
// True when SDL's last error is its own out-of-memory one.
bool sdlRanOutOfMemory();

}  // namespace swirl
