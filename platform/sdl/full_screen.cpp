// SPDX-License-Identifier: MIT
// Full screen by the window manager, or by hand where there is none.
#include "platform/sdl/full_screen.h"

namespace swirl {

void enterFullScreen(FullScreen& state, SDL_Window* window, bool managerGrantsFullScreen) {
    if (isFullScreen(state, window)) return;
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) return;
    if (managerGrantsFullScreen) {
        state.byHand = false;
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // Nobody would carry out SDL's request, and SDL would take it as done: a 320 × 200 window
    // with a surface the size of the screen. Without a manager the window's own moves are final.
    SDL_GetWindowPosition(window, &state.windowed.x, &state.windowed.y);
    SDL_GetWindowSize(window, &state.windowed.w, &state.windowed.h);
    state.byHand = true;
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
    SDL_RaiseWindow(window);
}

void leaveFullScreen(FullScreen& state, SDL_Window* window) {
    if (!state.byHand) {
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    state.byHand = false;
    SDL_SetWindowSize(window, state.windowed.w, state.windowed.h);
    SDL_SetWindowPosition(window, state.windowed.x, state.windowed.y);
}

bool isFullScreen(const FullScreen& state, SDL_Window* window) {
    return state.byHand || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

}  // namespace swirl
