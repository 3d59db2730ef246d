// SPDX-License-Identifier: MIT
// The window systems under SDL: which one stands beside SDL's driver or is named by the
// environment, and what each does where it has nothing of its own to add.
#include "platform/sdl/window_system.h"

namespace swirl {

const char* setInEnvironment(const char* name) {
    const char* value = SDL_getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

const char* displayInEnvironment() {
    const char* x = setInEnvironment("DISPLAY");
    const char* wayland = setInEnvironment("WAYLAND_DISPLAY");
    return x != nullptr ? x : wayland != nullptr ? wayland : "";
}

bool sdlRanOutOfMemory() {
    // SDL_OutOfMemory() sets exactly this text; SDL 2 has no error codes to ask for instead.
    return SDL_strstr(SDL_GetError(), "Out of memory") != nullptr;
}

WindowSystem& windowSystemFor(const char* sdlDriver) {
    const std::span<WindowSystem* const> systems = windowSystems();
    for (WindowSystem* system : systems)
        if (system->sdlDriver() != nullptr && sdlDriver != nullptr && SDL_strcasecmp(system->sdlDriver(), sdlDriver) == 0)
            return *system;
    return *systems.back();  // the plain one
}

WindowSystem& windowSystemInEnvironment() {
    if (const char* asked = setInEnvironment("SDL_VIDEODRIVER")) return windowSystemFor(asked);
    // In the order of the list, which is SDL 2's: X11 wherever DISPLAY is set, then Wayland.
    for (WindowSystem* system : windowSystems())
        if (system->displayVariable() != nullptr && setInEnvironment(system->displayVariable()) != nullptr) return *system;
    // Else the first that needs no variable: Windows' on Windows, else the plain one.
    for (WindowSystem* system : windowSystems())
        if (system->displayVariable() == nullptr) return *system;
    return *windowSystems().back();
}

std::string WindowSystem::displayName() const { return displayInEnvironment(); }

void WindowSystem::whyNoDisplay(FailureLine& why) const {
    if (const char* x = setInEnvironment("DISPLAY")) return formatLine(why, "the display %s cannot be opened: %s", x, SDL_GetError());
    formatLine(why, "no display to show a window on (DISPLAY is not set)");
}

bool WindowSystem::chooseDrawableVisual(SDL_Window*) { return false; }

SDL_Window* WindowSystem::openForeignWindow(const ScreenTarget&) {
    SDL_SetError("this window system cannot draw into another program's window");
    return nullptr;
}

bool WindowSystem::waitForEvents(int timeoutMs) { return SDL_WaitEventTimeout(nullptr, timeoutMs) != 0; }

bool WindowSystem::onSystemEvent(const SDL_SysWMmsg&) { return false; }

PressFacts WindowSystem::pressFacts(const SDL_KeyboardEvent& event, bool altGrKeyDown) {
    return {.modifiers = sdlModifiers(event, altGrKeyDown)};
}

}  // namespace swirl
