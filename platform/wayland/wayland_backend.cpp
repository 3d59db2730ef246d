// SPDX-License-Identifier: MIT
// The window backend straight on Wayland (platform/desktop/window_backend.h): where SDL 2 would
// pick its Wayland driver, unless SWIRL_WAYLAND=sdl asks for that driver itself.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/desktop/desktop_kit.h"
#include "platform/desktop/window_backend.h"
#include "platform/wayland/wayland_faults.h"
#include "platform/wayland/wayland_window.h"

namespace swirl {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool equalsIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if ((*a | 0x20) != (*b | 0x20)) return false;
    return *a == *b;
}

// As SDL 2 chooses: Wayland when asked for by SDL_VIDEODRIVER, or when only WAYLAND_DISPLAY is
// set. Only the demo's own window: the screen saver's targets are X11's and Windows'.
bool servesWayland() {
    const ScreenTarget& target = kit().target;
    if (target.kind != TargetKind::ownWindow || target.input != InputRule::demoKeys) return false;
    const char* choice = std::getenv("SWIRL_WAYLAND");
    if (choice != nullptr && equalsIgnoringCase(choice, "sdl")) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && *driver != '\0') return equalsIgnoringCase(driver, "wayland");
    return isSet("WAYLAND_DISPLAY") && !isSet("DISPLAY");
}

WaylandWindow* window = nullptr;  // made once, at the first start

bool prepareWayland(DesktopKit&) {
    if (window == nullptr) window = makeWaylandWindow();
    return window != nullptr;
}

void runWayland(DesktopKit& k) { runWaylandWindow(k, *window); }

}  // namespace

extern const WindowBackend kWaylandBackend{"wayland", servesWayland, prepareWayland, runWayland, compositorName};

}  // namespace swirl
