// SPDX-License-Identifier: MIT
#pragma once
// The compositor's keymap through xkbcommon, in the keyboard rules' own terms: each key event as
// a KeyEvent and the text it types (dead keys and compose sequences through the compose table),
// the lock state as the compositor reports it, and key repeat as it asks.

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdint>

#include "platform/keyboard.h"

namespace swirl {

struct XkbKeys {
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    xkb_compose_table* composeTable = nullptr;  // none where the locale has none
    xkb_compose_state* compose = nullptr;
    int32_t repeatRate = 25;  // keys a second; 0: no repeat
    int32_t repeatDelay = 600;  // ms
};

// What one press gives: the event for the rules and the UTF-8 text it types (empty for none).
struct XkbPress {
    KeyEvent event;
    std::array<char, 64> text{};
};

bool startXkb(XkbKeys& keys);
// A keymap the compositor sent (its text in `text`, `size` bytes at most); false when it does
// not compile, and the keys then stay as they were.
bool takeKeymap(XkbKeys& keys, const char* text, size_t size);
void takeModifiers(XkbKeys& keys, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
// A press of that evdev key code as the keymap and the modifiers now make it.
XkbPress describePress(XkbKeys& keys, uint32_t evdevKey, bool repeat);
bool keyRepeats(const XkbKeys& keys, uint32_t evdevKey);
void endXkb(XkbKeys& keys);

}  // namespace swirl
