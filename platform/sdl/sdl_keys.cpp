// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_keys.h"

namespace swirl {

namespace {

KeyName nameOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE: return KeyName::escape;
        case SDLK_RETURN: return KeyName::enter;
        case SDLK_KP_ENTER: return KeyName::keypadEnter;
        case SDLK_BACKSPACE: return KeyName::backspace;
        case SDLK_TAB: return KeyName::tab;
        case SDLK_F1: return KeyName::f1;
        case SDLK_F2: return KeyName::f2;
        case SDLK_F3: return KeyName::f3;
        case SDLK_F4: return KeyName::f4;
        case SDLK_F5: return KeyName::f5;
        case SDLK_F6: return KeyName::f6;
        case SDLK_F7: return KeyName::f7;
        case SDLK_F8: return KeyName::f8;
        case SDLK_F9: return KeyName::f9;
        case SDLK_F10: return KeyName::f10;
        case SDLK_F11: return KeyName::f11;
        case SDLK_F12: return KeyName::f12;
        case SDLK_UP: return KeyName::up;
        case SDLK_DOWN: return KeyName::down;
        case SDLK_LEFT: return KeyName::left;
        case SDLK_RIGHT: return KeyName::right;
        case SDLK_HOME: return KeyName::home;
        case SDLK_END: return KeyName::end;
        case SDLK_PAGEUP: return KeyName::pageUp;
        case SDLK_PAGEDOWN: return KeyName::pageDown;
        case SDLK_INSERT: return KeyName::insert;
        case SDLK_DELETE: return KeyName::del;
        case SDLK_KP_0: return KeyName::keypad0;
        case SDLK_KP_1: return KeyName::keypad1;
        case SDLK_KP_2: return KeyName::keypad2;
        case SDLK_KP_3: return KeyName::keypad3;
        case SDLK_KP_4: return KeyName::keypad4;
        case SDLK_KP_5: return KeyName::keypad5;
        case SDLK_KP_6: return KeyName::keypad6;
        case SDLK_KP_7: return KeyName::keypad7;
        case SDLK_KP_8: return KeyName::keypad8;
        case SDLK_KP_9: return KeyName::keypad9;
        case SDLK_KP_PERIOD: return KeyName::keypadPeriod;
        case SDLK_KP_DIVIDE: case SDLK_KP_MULTIPLY: case SDLK_KP_MINUS: case SDLK_KP_PLUS:
            return KeyName::character;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return KeyName::shift;
        case SDLK_LCTRL: case SDLK_RCTRL: return KeyName::ctrl;
        case SDLK_LALT: case SDLK_RALT: return KeyName::alt;
        case SDLK_LGUI: case SDLK_RGUI: return KeyName::gui;
        case SDLK_MODE: return KeyName::altGr;
        case SDLK_CAPSLOCK: return KeyName::capsLock;
        case SDLK_NUMLOCKCLEAR: return KeyName::numLock;
        case SDLK_SCROLLLOCK: return KeyName::scrollLock;
        default:
            // Keys that type something have their character as key code.
            if ((key & SDLK_SCANCODE_MASK) == 0 && key >= ' ') return KeyName::character;
            return KeyName::unknown;
    }
}

char32_t symbolOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_KP_DIVIDE: return '/';
        case SDLK_KP_MULTIPLY: return '*';
        case SDLK_KP_MINUS: return '-';
        case SDLK_KP_PLUS: return '+';
        default: return (key & SDLK_SCANCODE_MASK) == 0 ? static_cast<char32_t>(key) : 0;
    }
}

}  // namespace

KeyEvent keyEventFrom(const SDL_KeyboardEvent& event, bool isAltGr) {
    const Uint16 mod = event.keysym.mod;
    KeyModifiers modifiers{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_NUM) != 0};
#ifdef _WIN32
    // Windows reports AltGr as right Alt with left Ctrl.
    modifiers.altGr = (mod & KMOD_RALT) && (mod & KMOD_LCTRL) && !(mod & (KMOD_LALT | KMOD_RCTRL));
#endif
    const SDL_Keycode key = event.keysym.sym;
    return {isAltGr ? KeyName::altGr : nameOf(key), symbolOf(key), static_cast<uint16_t>(event.keysym.scancode), modifiers,
            event.repeat != 0};
}

bool isFullScreenToggle(const SDL_KeyboardEvent& event) {
    return event.repeat == 0 && (event.keysym.mod & KMOD_ALT) != 0 &&
           (event.keysym.sym == SDLK_RETURN || event.keysym.sym == SDLK_KP_ENTER);
}

}  // namespace swirl
