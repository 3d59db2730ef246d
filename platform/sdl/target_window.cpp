// SPDX-License-Identifier: MIT
// The kit's target window: made or wrapped, and the target's input rule applied to SDL's events.
#include "platform/sdl/target_window.h"

#include "platform/framebuffer.h"
#include "platform/keyboard.h"

namespace swirl {

bool isForeign(const ScreenTarget& target) {
    return target.kind == TargetKind::givenWindow || target.kind == TargetKind::rootWindow ||
           target.kind == TargetKind::childWindow;
}

SDL_Window* openTargetWindow(TargetWindow& target, const std::string& title, WindowSystem& system) {
    if (isForeign(target.target)) return system.openForeignWindow(target.target);
    const Uint32 flags = target.target.kind == TargetKind::fullScreen ? SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP
                                                                      : SDL_WINDOW_HIDDEN;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                                          kScreenHeight, flags);
    if (window != nullptr && target.target.input == InputRule::anyInputEnds) {
        SDL_ShowCursor(SDL_DISABLE);
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        movedAway(target.pointer, x, y);  // where the pointer rests as the saver starts
    }
    return window;
}

bool takeTargetEvent(TargetWindow& target, const SDL_Event& event, KeyQueue& arrived) {
    if (target.target.input == InputRule::demoKeys) return false;
    const bool inputEnds = target.target.input == InputRule::anyInputEnds;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL:
            if (inputEnds) onCloseRequest(arrived);
            return true;
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
        case SDL_MOUSEBUTTONUP: return true;
        case SDL_MOUSEMOTION:
            if (inputEnds) {
                int x = 0, y = 0;
                SDL_GetGlobalMouseState(&x, &y);  // where the pointer is on the screen, whichever window it is over
                if (movedAway(target.pointer, x, y)) onCloseRequest(arrived);
            }
            return true;
        case SDL_WINDOWEVENT:
            // A window of someone else's keeps the size its owner gives it.
            return isForeign(target.target) && event.window.event == SDL_WINDOWEVENT_MAXIMIZED;
        default: return false;
    }
}

void noteTargetLoss(TargetWindow& target, KeyQueue& arrived, WindowSystem& system) {
    if (target.lossTold || !isForeign(target.target)) return;
    if (!target.lost && !system.targetLost()) return;
    target.lost = target.lossTold = true;
    onCloseRequest(arrived);
}

}  // namespace swirl
