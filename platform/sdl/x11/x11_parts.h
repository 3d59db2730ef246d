// SPDX-License-Identifier: MIT
#pragma once
// The parts of the X11 window system (x11_system.cpp puts them together), each in a file of its
// own in this folder, all on the connection SDL opened: Xlib's fault handlers, the wait on the
// connection, held keys with Alt and AltGr, the maximise request, the window manager's full
// screen, a visual SDL can draw on and a window of someone else's drawn into.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bitset>
#include <cstdint>

#include "platform/desktop/failure_line.h"
#include "platform/os/desktop_system.h"
#include "platform/screen_target.h"

namespace swirl {

// The X display a window lives on, when SDL shows it on X11; else null.
Display* x11DisplayOf(SDL_Window* window);

// display_faults.cpp: a lost connection or a refused request ends the program at once, with one
// line and status 1. Before SDL opens the display: a fault during start-up must not reach Xlib's
// own handlers, which end the program through exit.
void handleX11Faults();
// Tries the X display itself, for "cannot open the screen: ...": SDL says no more than that it found none.
void whyXDisplayFails(const char* name, FailureLine& why);

// event_wait.cpp: SDL's event pump asks the X server for news many times over; the window thread
// therefore sleeps on the connection itself and on the kit's wake-up channel, and pumps only when
// the server has sent something.
struct EventWait {
    Display* display = nullptr;
    int connection = -1;  // its socket
    int wakeRead = -1;    // the kit's wake-up channel
};
void startEventWait(EventWait& wait, Display* display, const WakeChannel& wake);
// Sleeps at most timeoutMs; true when events may be waiting to be pumped.
bool waitForEvents(EventWait& wait, int timeoutMs);

// held_keys.cpp: whether a press's key was held since before the window had the keyboard (SDL
// reports only modifiers as held on focus; other keys surface as a "fresh" press at their first
// auto-repeat), and which of Alt and AltGr are down, from the server's own modifier state (SDL
// reports AltGr as right Alt, and knows nothing of an AltGr held since before the focus).
struct X11Press {
    bool held = false;            // its key was down when the focus arrived and has not been released
    bool isAltGrKey = false;      // the key is AltGr itself (ISO_Level3_Shift or Mode_switch)
    bool modifiersKnown = false;  // alt and altGr are the server's own word
    bool alt = false;             // an Alt that is not AltGr is down
    bool altGr = false;
};
struct X11Keys {
    Display* display = nullptr;
    std::bitset<256> down;  // the key codes down when the focus last arrived, not pressed or released since
    unsigned altMask = 0, altGrMask = 0;  // the modifier bits that Alt's and AltGr's keys set
    X11Press next;    // of the press SDL reports next
    X11Press unseen;  // of a press the server never showed us (an input method took it)
};
// Asks for the server's own events and notes the keys down now.
void startHeldKeys(X11Keys& keys, Display* display);
void onKeyEvent(X11Keys& keys, const XEvent& event);
// What is known of the key press being handled.
X11Press takePress(X11Keys& keys);

// maximise.cpp: a pager or wmctrl asks by a _NET_WM_STATE message to the root window; the kit
// listens there too and takes the request as the switch to full screen.
struct MaximiseWatch {
    Display* display = nullptr;  // the display, the window and the atoms of _NET_WM_STATE
    unsigned long window = 0, state = 0, maximisedVertically = 0, maximisedHorizontally = 0;
};
void offerMaximise(MaximiseWatch& watch, Display* display, unsigned long window);
bool asksToMaximise(const MaximiseWatch& watch, const XEvent& event);

// window_manager.cpp: whether a window manager is there that does full screen.
bool windowManagerDoesFullScreen(Display* display);

// drawable_visual.cpp: a display whose default visual SDL cannot draw on may have others it can.
// SDL 2's X11 backend knows no pixel format for 30-bit deep colour, yet such servers offer 24- or
// 32-bit TrueColor visuals beside it, which the server shows exactly. True when the display has a
// TrueColor visual of 8 bits a channel; SDL then takes it for the next window it creates.
bool chooseDrawableVisual(Display* display);
// The best TrueColor visual of 8 bits a channel (24 or 32 bits deep) on that screen into `found`;
// false when it has none (an 8-bit display).
bool findTrueColourVisual(Display* display, int screen, XVisualInfo& found);

// given_window.cpp: a window of someone else's, drawn into as it is (a saver daemon's window or
// the root window), or through a child of a visual SDL draws on (30-bit deep colour), followed
// in size until it goes away.
struct ForeignWindow {
    ScreenTarget target;
    Display* display = nullptr;  // of the window drawn into
    uint64_t drawnInto = 0;      // its X window id
    uint64_t drawnThrough = 0;   // a child of the kit's own in it, kept to its size, or 0
    bool lost = false;           // it has gone away
};
// The SDL window over it; null, with SDL_GetError set, when there is none.
SDL_Window* openForeignWindow(ForeignWindow& target);
// Its size and its end, on SDL's own connection.
void watchForeignWindow(ForeignWindow& target, Display* display);
void onForeignSystemEvent(ForeignWindow& target, const XEvent& event);
bool foreignWindowLost(ForeignWindow& target);

}  // namespace swirl
