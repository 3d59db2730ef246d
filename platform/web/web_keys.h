// SPDX-License-Identifier: MIT
#pragma once
// Browser key events (KeyboardEvent.key and .code, and the modifiers the page reads off them) in
// the keyboard rules' own terms.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/key_queue.h"
#include "platform/keyboard.h"

namespace swirl {

KeyName keyNameOf(std::string_view key, std::string_view code);

// What the page reads off a keydown. Browsers on Windows report AltGr as Ctrl and Alt as well
// as AltGraph; on Linux as AltGraph alone, beside a real Alt when one is down.
struct WebModifiers {
    bool shift = false, ctrl = false, alt = false, altGraph = false;
};

struct WebKeyboard {
    KeyboardState rules;
    std::unordered_map<std::string, uint16_t> physicalKeys;  // KeyboardEvent.code to a number
    std::bitset<kPhysicalKeyCount> down;
};

struct WebKeyAnswer {
    bool taken = false;               // the demo takes the key: the page keeps the browser's own use of it
    bool switchesFullScreen = false;  // Alt+Enter, or AltGr+Enter
};

// What the browser says of the key: KeyboardEvent.key and .code, and the character the key
// types without Shift on the layout in use, where the browser tells it (empty where not).
struct WebKeyPress {
    std::string_view key, code, unshifted;
};

WebKeyAnswer onWebKeyDown(WebKeyboard& keyboard, const WebKeyPress& press, const WebModifiers& modifiers, bool repeat,
                          KeyQueue& out);
void onWebKeyUp(WebKeyboard& keyboard, std::string_view code);
// The page lost the keyboard: keys held now are forgotten, and count again once pressed anew.
void onWebFocusLost(WebKeyboard& keyboard);

}  // namespace swirl
