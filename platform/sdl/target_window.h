// SPDX-License-Identifier: MIT
#pragma once
// The window the kit draws into when it has been told a target (platform/screen_target.h), and
// what ends the program there: keys and the pointer by the target's rule, and the window drawn
// into going away. On the window thread.

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/key_queue.h"
#include "platform/pointer_travel.h"
#include "platform/screen_target.h"
#include "platform/sdl/window_system.h"

namespace swirl {

struct TargetWindow {
    ScreenTarget target;
    PointerTravel pointer{};
    bool lost = false;  // the window drawn into has gone away
    bool lossTold = false;
};

// A window the kit did not make, or one that follows another's size: never shown, hidden,
// given an icon or switched to full screen by the kit.
bool isForeign(const ScreenTarget& target);

// The SDL window for a target other than the demo's own window (a foreign one the window
// system's); null, with SDL_GetError set, when there is none.
SDL_Window* openTargetWindow(TargetWindow& target, const std::string& title, WindowSystem& system);
// True when the event belongs to the target's rule rather than the demo's: keys and pointer not
// read, or taken as a close request (into `arrived`).
bool takeTargetEvent(TargetWindow& target, const SDL_Event& event, KeyQueue& arrived);
// A close request into `arrived`, once, when the window drawn into has gone away.
void noteTargetLoss(TargetWindow& target, KeyQueue& arrived, WindowSystem& system);

}  // namespace swirl
