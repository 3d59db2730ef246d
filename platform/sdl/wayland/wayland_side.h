// SPDX-License-Identifier: MIT
#pragma once
// What SDL 2 leaves undone when it shows the window on a Wayland compositor, for
// wayland_system.cpp: a way to the screen (it has no window framebuffer there), a floating
// 320 × 200 window, text input for a keyboard that comes late, AltGr (which it reports as right
// Alt), a lost connection (which it reports as a quit), and why a display cannot be opened.

#include <SDL.h>

#include <string>

#include "platform/desktop/failure_line.h"

struct wl_display;

namespace swirl {

struct WaylandSeat;  // the kit's own view of the seat's keyboard, on an event queue of its own

struct WaylandSide {
    wl_display* display = nullptr;
    WaylandSeat* seat = nullptr;
};

// wayland_driver.cpp: SDL alone, no Wayland library.
// Before the window thread starts (this sets environment variables, where the person has not):
// the app id the desktop entry names, and Mesa's software renderer on one thread.
void prepareWaylandEnvironment();
// After SDL has started and before the window surface is made: the cheapest way to the screen.
void chooseWaylandWayToScreen();
// Its size fixed for the compositor: a floating window.
void keepWaylandWindowSize(SDL_Window* window);
// The compositor's socket name as the person set it (WAYLAND_DISPLAY, else SDL's default).
std::string waylandDisplayName();
// Why the display cannot be opened, for "cannot open the screen: ...".
void whyWaylandDisplayFails(const std::string& name, FailureLine& why);

// wayland_side.cpp: after the window is shown, the seat watched on the window's connection.
void startWaylandSide(WaylandSide& side, wl_display* display);
// After each SDL_PumpEvents: takes in what the seat has said.
void pumpWaylandSide(WaylandSide& side);
// True when the key press is AltGr's (right Alt's key types ISO_Level3_Shift or Mode_switch).
bool isWaylandAltGrPress(const WaylandSide& side, const SDL_KeyboardEvent& event);
// SDL_QUIT on Wayland may be a lost connection: the line to end with then, else empty.
std::string waylandFault(const WaylandSide& side);
void endWaylandSide(WaylandSide& side);

}  // namespace swirl
