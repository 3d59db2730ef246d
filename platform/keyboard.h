// SPDX-License-Identifier: MIT
#pragma once
// Keystrokes to key texts, free of any window system: the window layer describes each
// key event in these plain terms and the rules below decide what the demo is given.

#include <bitset>
#include <cstdint>
#include <string_view>

#include "platform/key_queue.h"
#include "platform/key_text.h"

namespace swirl {

enum class KeyName : uint8_t {
    unknown,     // gives nothing, e.g. media keys
    character,   // a key that types `symbol` (letters, digits, punctuation, space)
    escape, enter, keypadEnter, backspace, tab,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    up, down, left, right, home, end, pageUp, pageDown, insert, del,
    keypad0, keypad1, keypad2, keypad3, keypad4, keypad5, keypad6, keypad7, keypad8, keypad9, keypadPeriod,
    shift, ctrl, alt, gui, altGr, capsLock, numLock, scrollLock,
};

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool numLock = false;
    // AltGr is down: the Alt (and, on Windows, the Ctrl) reported with it are AltGr's own, and
    // the key types its third character. The rules also know it from a held key named altGr.
    bool altGr = false;
};

inline constexpr size_t kPhysicalKeyCount = 512;

struct KeyEvent {
    KeyName name = KeyName::unknown;
    char32_t symbol = 0;        // for `character`: the unshifted character of the layout
    uint16_t physicalKey = 0;   // below kPhysicalKeyCount; names the key across press and release
    KeyModifiers modifiers;
    bool repeat = false;
};

// What a key press gives by itself; a `character` key's text comes with its text event.
struct KeyPressResult {
    KeyText text;
    bool awaitsText = false;
};

KeyPressResult translateKeyPress(const KeyEvent& event);

struct KeyboardState {
    std::bitset<kPhysicalKeyCount> heldSinceFocus;  // ignored until released once
    std::bitset<kPhysicalKeyCount> altGrDown;       // keys named altGr, pressed and not yet released
    bool textAwaited = false;
};

// True when the demo takes the key: it gave a key text or awaits the key's typed text. A press
// whose text comes later (a dead key's, say) counts once, when the text comes.
bool onKeyPress(KeyboardState& state, const KeyEvent& event, KeyQueue& out);
void onKeyRelease(KeyboardState& state, uint16_t physicalKey);
// The length of the UTF-8 sequence that begins with this byte (1 for a stray byte).
constexpr size_t utf8SequenceLength(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

// UTF-8 text typed by the last key press; each character gives one code (Latin-1, else '?').
void onTextTyped(KeyboardState& state, std::string_view utf8, KeyQueue& out);
// A new focus starts with no key held; the window layer, which can tell, marks the keys that
// were already down then. Those are not keystrokes to the demo until released once.
void onFocusGained(KeyboardState& state);
void markHeldSinceFocus(KeyboardState& state, uint16_t physicalKey);
void onCloseRequest(KeyQueue& out);

}  // namespace swirl
