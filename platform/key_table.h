// SPDX-License-Identifier: MIT
#pragma once
// Every key with a name of its own, in one table: a new key is one line here and nothing more.
// Each part of the kit reads the columns it knows: the rules (platform/keyboard.*) the name and
// the texts; the desktop (platform/sdl/sdl_keys.cpp) SDL's key codes, which are spelled out
// nowhere else; the web page (platform/web/web_keys.cpp) the browser's KeyboardEvent.key (and
// .code for the keypad).
//
// SWIRL_KEY(name, SDL key code, SDL's other code for the key or 0, KeyboardEvent.key or "",
//           text alone, with Shift, with Ctrl)
// Texts: none, ch(character code) or ext(extended code); extended codes follow the PC BIOS
// keyboard convention. A key whose three texts are none gives nothing: F10 by design, the
// modifiers and locks on their own.
#define SWIRL_NAMED_KEYS(SWIRL_KEY)                                                     \
    SWIRL_KEY(escape, SDLK_ESCAPE, 0, "Escape", ch(27), ch(27), ch(27))                 \
    SWIRL_KEY(enter, SDLK_RETURN, 0, "Enter", ch(13), ch(13), ch(10))                   \
    SWIRL_KEY(keypadEnter, SDLK_KP_ENTER, 0, "", ch(13), ch(13), ch(10))                \
    SWIRL_KEY(backspace, SDLK_BACKSPACE, 0, "Backspace", ch(8), ch(8), ch(127))         \
    SWIRL_KEY(tab, SDLK_TAB, 0, "Tab", ch(9), ext(15), ext(148))                        \
    SWIRL_KEY(f1, SDLK_F1, 0, "F1", ext(59), ext(84), ext(94))                          \
    SWIRL_KEY(f2, SDLK_F2, 0, "F2", ext(60), ext(85), ext(95))                          \
    SWIRL_KEY(f3, SDLK_F3, 0, "F3", ext(61), ext(86), ext(96))                          \
    SWIRL_KEY(f4, SDLK_F4, 0, "F4", ext(62), ext(87), ext(97))                          \
    SWIRL_KEY(f5, SDLK_F5, 0, "F5", ext(63), ext(88), ext(98))                          \
    SWIRL_KEY(f6, SDLK_F6, 0, "F6", ext(64), ext(89), ext(99))                          \
    SWIRL_KEY(f7, SDLK_F7, 0, "F7", ext(65), ext(90), ext(100))                         \
    SWIRL_KEY(f8, SDLK_F8, 0, "F8", ext(66), ext(91), ext(101))                         \
    SWIRL_KEY(f9, SDLK_F9, 0, "F9", ext(67), ext(92), ext(102))                         \
    SWIRL_KEY(f10, SDLK_F10, 0, "F10", none, none, none)                                \
    SWIRL_KEY(f11, SDLK_F11, 0, "F11", ext(133), ext(135), ext(137))                    \
    SWIRL_KEY(f12, SDLK_F12, 0, "F12", ext(134), ext(136), ext(138))                    \
    SWIRL_KEY(up, SDLK_UP, 0, "ArrowUp", ext(72), ext(72), ext(141))                    \
    SWIRL_KEY(down, SDLK_DOWN, 0, "ArrowDown", ext(80), ext(80), ext(145))              \
    SWIRL_KEY(left, SDLK_LEFT, 0, "ArrowLeft", ext(75), ext(75), ext(115))              \
    SWIRL_KEY(right, SDLK_RIGHT, 0, "ArrowRight", ext(77), ext(77), ext(116))           \
    SWIRL_KEY(home, SDLK_HOME, 0, "Home", ext(71), ext(71), ext(119))                   \
    SWIRL_KEY(end, SDLK_END, 0, "End", ext(79), ext(79), ext(117))                      \
    SWIRL_KEY(pageUp, SDLK_PAGEUP, 0, "PageUp", ext(73), ext(73), ext(132))             \
    SWIRL_KEY(pageDown, SDLK_PAGEDOWN, 0, "PageDown", ext(81), ext(81), ext(118))       \
    SWIRL_KEY(insert, SDLK_INSERT, 0, "Insert", ext(82), ext(82), ext(146))             \
    SWIRL_KEY(del, SDLK_DELETE, 0, "Delete", ext(83), ext(83), ext(147))                \
    SWIRL_KEY(shift, SDLK_LSHIFT, SDLK_RSHIFT, "Shift", none, none, none)               \
    SWIRL_KEY(ctrl, SDLK_LCTRL, SDLK_RCTRL, "Control", none, none, none)                \
    SWIRL_KEY(alt, SDLK_LALT, SDLK_RALT, "Alt", none, none, none)                       \
    SWIRL_KEY(gui, SDLK_LGUI, SDLK_RGUI, "Meta", none, none, none)                      \
    SWIRL_KEY(altGr, SDLK_MODE, 0, "AltGraph", none, none, none)                        \
    SWIRL_KEY(capsLock, SDLK_CAPSLOCK, 0, "CapsLock", none, none, none)                 \
    SWIRL_KEY(numLock, SDLK_NUMLOCKCLEAR, 0, "NumLock", none, none, none)               \
    SWIRL_KEY(scrollLock, SDLK_SCROLLLOCK, 0, "ScrollLock", none, none, none)

// The keypad's digits and period: with Num Lock on they type their character (text that comes
// with its own event), with it off they are the cursor key named here, or nothing.
// SWIRL_KEYPAD_KEY(name, SDL key code, KeyboardEvent.code, the key it is with Num Lock off)
#define SWIRL_KEYPAD_KEYS(SWIRL_KEYPAD_KEY)                             \
    SWIRL_KEYPAD_KEY(keypad0, SDLK_KP_0, "Numpad0", insert)             \
    SWIRL_KEYPAD_KEY(keypad1, SDLK_KP_1, "Numpad1", end)                \
    SWIRL_KEYPAD_KEY(keypad2, SDLK_KP_2, "Numpad2", down)               \
    SWIRL_KEYPAD_KEY(keypad3, SDLK_KP_3, "Numpad3", pageDown)           \
    SWIRL_KEYPAD_KEY(keypad4, SDLK_KP_4, "Numpad4", left)               \
    SWIRL_KEYPAD_KEY(keypad5, SDLK_KP_5, "Numpad5", unknown)            \
    SWIRL_KEYPAD_KEY(keypad6, SDLK_KP_6, "Numpad6", right)              \
    SWIRL_KEYPAD_KEY(keypad7, SDLK_KP_7, "Numpad7", home)               \
    SWIRL_KEYPAD_KEY(keypad8, SDLK_KP_8, "Numpad8", up)                 \
    SWIRL_KEYPAD_KEY(keypad9, SDLK_KP_9, "Numpad9", pageUp)             \
    SWIRL_KEYPAD_KEY(keypadPeriod, SDLK_KP_PERIOD, "NumpadDecimal", del)
