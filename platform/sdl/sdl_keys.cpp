// SPDX-License-Identifier: MIT
// SDL's key codes in the keyboard rules' own names.
#include "platform/sdl/sdl_keys.h"

namespace swirl {

namespace {

struct SdlKey {
    SDL_Keycode key, otherKey;  // otherKey 0: none
    KeyName name;
};

constexpr SdlKey kSdlKeys[] = {
#define SWIRL_SDL_KEY(name, sdlKey, sdlOtherKey, ...) {sdlKey, sdlOtherKey, KeyName::name},
    SWIRL_NAMED_KEYS(SWIRL_SDL_KEY)
#undef SWIRL_SDL_KEY
#define SWIRL_SDL_KEYPAD_KEY(name, sdlKey, ...) {sdlKey, 0, KeyName::name},
    SWIRL_KEYPAD_KEYS(SWIRL_SDL_KEYPAD_KEY)
#undef SWIRL_SDL_KEYPAD_KEY
};

KeyName nameOf(SDL_Keycode key) {
    // Named keys first: Delete's key code is a character's (127).
    for (const SdlKey& named : kSdlKeys)
        if (key == named.key || (named.otherKey != 0 && key == named.otherKey)) return named.name;
    switch (key) {
        case SDLK_KP_DIVIDE: case SDLK_KP_MULTIPLY: case SDLK_KP_MINUS: case SDLK_KP_PLUS:
            return KeyName::character;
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

KeyModifiers sdlModifiers(const SDL_KeyboardEvent& event, bool altGrKeyDown) {
    const Uint16 mod = event.keysym.mod;
    KeyModifiers modifiers{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_NUM) != 0,
                           (mod & KMOD_MODE) != 0};
    if (altGrKeyDown) {
        // Known only by its key (Wayland, Wine): SDL's right Alt is then AltGr's own.
        modifiers.altGr = true;
        modifiers.alt = (mod & KMOD_LALT) != 0;
    }
    return modifiers;
}

KeyEvent keyEventFrom(const SDL_KeyboardEvent& event, const PressFacts& facts) {
    const SDL_Keycode key = event.keysym.sym;
    return {facts.isAltGrKey ? KeyName::altGr : nameOf(key), symbolOf(key), static_cast<uint16_t>(event.keysym.scancode),
            facts.modifiers, event.repeat != 0};
}

}  // namespace swirl
