// SPDX-License-Identifier: MIT
// Held keys and AltGr on X11: the server's key map at focus, and each key press's own symbol.
#include "platform/sdl/held_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "platform/sdl/x11/x11_display.h"

namespace swirl {

namespace {
void noteKeysDown(HeldKeyWatch& watch, const char (&keys)[32]) {
    for (size_t code = 0; code < watch.down.size(); ++code) watch.down[code] = (keys[code / 8] >> (code % 8)) & 1;
}

// The key's first symbol in the group now in use: what the layout made of the key itself.
bool isAltGrKey(HeldKeyWatch& watch, const XKeyEvent& key) {
    const KeySym symbol = XkbKeycodeToKeysym(static_cast<Display*>(watch.display), static_cast<KeyCode>(key.keycode),
                                             static_cast<int>(XkbGroupForCoreState(key.state)), 0);
    return symbol == XK_ISO_Level3_Shift || symbol == XK_Mode_switch;
}
}  // namespace

void startHeldKeyWatch(HeldKeyWatch& watch, SDL_Window* window) {
    watch.display = x11DisplayOf(window);
    if (watch.display == nullptr) return;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    char keys[32] = {};
    XQueryKeymap(static_cast<Display*>(watch.display), keys);
    noteKeysDown(watch, keys);
}

// SDL queues the raw event just before the key event it makes of it. The server follows each
// FocusIn with the key map as it stood then, in order with the key events: a key pressed a
// moment after the focus arrived is not in it.
void onSystemEvent(HeldKeyWatch& watch, const SDL_SysWMmsg& message) {
    if (watch.display == nullptr || message.subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message.msg.x11.event;
    if (event.type == KeymapNotify) {
        noteKeysDown(watch, event.xkeymap.key_vector);
    } else if (event.type == KeyPress && event.xkey.keycode < watch.down.size()) {
        watch.nextPressWasHeld = watch.down[event.xkey.keycode];
        watch.nextPressIsAltGr = isAltGrKey(watch, event.xkey);
        watch.down.reset(event.xkey.keycode);  // from here on the key's own release counts
    } else if (event.type == KeyRelease && event.xkey.keycode < watch.down.size()) {
        // Released before it repeated: its next press is a fresh one.
        watch.down.reset(event.xkey.keycode);
    }
}

}  // namespace swirl
