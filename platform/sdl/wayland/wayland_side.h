// SPDX-License-Identifier: MIT
#pragma once
// What SDL 2 leaves undone when it shows the window on a Wayland compositor: a way to the
// screen (it has no window framebuffer there), a floating 320 × 200 window, text input for a
// keyboard that comes late, AltGr (which it reports as right Alt), and a lost connection
// (which it reports as a quit). Everything here does nothing on other window systems.

#include <SDL.h>

#include <string>

namespace swirl {

struct WaylandSeat;  // the kit's own view of the seat's keyboard, on an event queue of its own

struct WaylandSide {
    void* display = nullptr;  // the wl_display, when the window lives on Wayland
    WaylandSeat* seat = nullptr;
};

// Before the window thread starts (this sets environment variables, where the person has not):
// the app id the desktop entry names, and Mesa's software renderer on one thread.
void prepareWaylandEnvironment();
// True when SDL has chosen its Wayland driver.
bool onWayland();
// After SDL has started and before the window surface is made: the cheapest way to the screen
// there is. Leaves every other window system's setting alone.
void chooseWaylandWayToScreen();
// After the window is shown: its size fixed for the compositor (keepWaylandWindowSize), and the seat watched.
void startWaylandSide(WaylandSide& side, SDL_Window* window);
void keepWaylandWindowSize(SDL_Window* window);
// After each SDL_PumpEvents: takes in what the seat has said.
void pumpWaylandSide(WaylandSide& side);
// On focus: text input on, even for a keyboard that joined the seat after SDL started.
void onWaylandFocus();
// True when the key press is AltGr's (right Alt's key types ISO_Level3_Shift or Mode_switch).
bool isWaylandAltGrPress(const WaylandSide& side, const SDL_KeyboardEvent& event);
// SDL_QUIT on Wayland may be a lost connection: the line to end with then, else empty.
std::string waylandFault(const WaylandSide& side);
void endWaylandSide(WaylandSide& side);
// The compositor's socket name as the person set it (WAYLAND_DISPLAY, else SDL's default).
std::string waylandDisplayName();

}  // namespace swirl
