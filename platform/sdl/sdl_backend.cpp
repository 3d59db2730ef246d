// SPDX-License-Identifier: MIT
// The window backend on SDL 2 (platform/desktop/window_backend.h): SDL picks the window system
// at run time, X11, Wayland or Windows, and serves wherever SDL can open a display at all.
#include <cstdlib>
#include <new>

#include "platform/desktop/desktop_kit.h"
#include "platform/desktop/window_backend.h"
#include "platform/sdl/window_system.h"
#include "platform/sdl/window_thread.h"
#include "platform/sdl/window_view.h"

namespace swirl {

namespace {

// SDL tries every window system it knows and says why none would do: the backend of last resort.
bool servesAnywhere() { return true; }

// Made once, at the first start, and never destroyed: far too big for the window thread's stack.
WindowView* view = nullptr;

bool prepareSdl(DesktopKit&) {
    // malloc, not new: when memory has run out, so may the room to throw bad_alloc in, and
    // then even the nothrow new ends the program.
    if (view == nullptr) {
        void* memory = std::malloc(sizeof(WindowView));
        if (memory == nullptr) return false;
        view = ::new (memory) WindowView;
    }
    for (WindowSystem* system : windowSystems()) system->prepareEnvironment();
    return true;
}

void runSdl(DesktopKit& k) { runSdlWindowThread(k, *view); }

}  // namespace

extern const WindowBackend kSdlBackend{"sdl", servesAnywhere, prepareSdl, runSdl, shownDisplayName};

}  // namespace swirl
