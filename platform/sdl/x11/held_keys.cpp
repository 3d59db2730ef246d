// SPDX-License-Identifier: MIT
// Held keys, Alt and AltGr on X11: the server's key map at focus, and each key press's own
// modifier state and symbol.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/sdl/x11/x11_parts.h"

namespace swirl {

namespace {

KeySym baseSymbol(Display* display, unsigned keycode, int group = 0) {
    return XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), group, 0);
}

bool isAltGrSymbol(KeySym symbol) { return symbol == XK_ISO_Level3_Shift || symbol == XK_Mode_switch; }
bool isAltSymbol(KeySym symbol) {
    return symbol == XK_Alt_L || symbol == XK_Alt_R || symbol == XK_Meta_L || symbol == XK_Meta_R;
}

// Which modifier bits the keys of Alt and of AltGr set in this layout (Mod1 and Mod5 in most).
void readModifierMasks(X11Keys& watch) {
    Display* display = watch.display;
    watch.altMask = watch.altGrMask = 0;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (map == nullptr) return;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            const KeyCode code = map->modifiermap[modifier * map->max_keypermod + k];
            if (code == 0) continue;
            for (int level = 0; level < 2; ++level) {
                const KeySym symbol = XkbKeycodeToKeysym(display, code, 0, level);
                if (isAltSymbol(symbol)) watch.altMask |= 1u << modifier;
                if (isAltGrSymbol(symbol)) watch.altGrMask |= 1u << modifier;
            }
        }
    }
    watch.altMask &= ~watch.altGrMask;  // a key of both (none known) counts as AltGr
    XFreeModifiermap(map);
}

// A press an input method took before SDL showed it to us (a dead key, or a key that follows
// one) belongs to a key held since the focus when such a key, other than a modifier, is down.
void noteUnseenPress(X11Keys& watch) {
    Display* display = watch.display;
    watch.unseen = {};
    for (size_t code = 0; code < watch.down.size(); ++code)
        if (watch.down[code] && !IsModifierKey(baseSymbol(display, static_cast<unsigned>(code)))) watch.unseen.held = true;
}

// Key codes start at 8: a KeymapNotify carries no byte for the first eight, which Xlib leaves as they were.
void noteKeysDown(X11Keys& watch, const char (&keys)[32]) {
    for (size_t code = 0; code < watch.down.size(); ++code) watch.down[code] = code >= 8 && ((keys[code / 8] >> (code % 8)) & 1);
    noteUnseenPress(watch);
    watch.next = watch.unseen;
}

}  // namespace

X11Press takePress(X11Keys& watch) {
    const X11Press press = watch.next;
    watch.next = watch.unseen;
    return press;
}

void startHeldKeys(X11Keys& watch, Display* display) {
    watch = {};
    watch.display = display;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    readModifierMasks(watch);
    char keys[32] = {};
    XQueryKeymap(display, keys);
    noteKeysDown(watch, keys);
}

// SDL queues the raw event just before the key event it makes of it. The server follows each
// FocusIn with the key map as it stood then, in order with the key events: a key pressed a
// moment after the focus arrived is not in it. A key event's state is the modifiers as they
// were just before it, held since start or not.
void onKeyEvent(X11Keys& watch, const XEvent& event) {
    if (watch.display == nullptr) return;
    if (event.type == KeymapNotify) {
        noteKeysDown(watch, event.xkeymap.key_vector);
    } else if (event.type == MappingNotify) {
        readModifierMasks(watch);  // another layout
    } else if (event.type == KeyPress && event.xkey.keycode != 0 && event.xkey.keycode < watch.down.size()) {
        // (Key code 0 is an input method's composed text, which comes with no SDL key press.)
        Display* display = watch.display;
        const KeySym symbol = baseSymbol(display, event.xkey.keycode, static_cast<int>(XkbGroupForCoreState(event.xkey.state)));
        watch.next = {watch.down[event.xkey.keycode], isAltGrSymbol(symbol), true, (event.xkey.state & watch.altMask) != 0,
                      (event.xkey.state & watch.altGrMask) != 0};
        if (watch.down[event.xkey.keycode]) {
            watch.down.reset(event.xkey.keycode);  // from here on the key's own release counts
            noteUnseenPress(watch);
        }
    } else if (event.type == KeyRelease && event.xkey.keycode < watch.down.size() && watch.down[event.xkey.keycode]) {
        // Released before it repeated: its next press is a fresh one.
        watch.down.reset(event.xkey.keycode);
        noteUnseenPress(watch);
        watch.next = watch.unseen;
    }
}

}  // namespace swirl
