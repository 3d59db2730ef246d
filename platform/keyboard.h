// SPDX-License-Identifier: MIT
#pragma once
// Keystrokes to key texts, free of any window system: the window layer describes each
// key event in these plain terms and the rules below decide what the demo is given.

#include <bitset>
#include <cstdint>
#include <string_view>

#include "platform/key_queue.h"
#include "platform/key_table.h"
#include "platform/key_text.h"

namespace swirl {

// A key that types a character needs nothing: it is a `character` on every backend. A key with
// a name of its own is one line of platform/key_table.h, which gives its name here, its texts,
// and what SDL and the browser call it. Only a key that SDL reports as typing a character but
// that should not (as the keypad's operators do, the other way round) needs a word in
// platform/sdl/sdl_keys.cpp; one the browser names by its `code` alone, in platform/web/web_keys.cpp.
enum class KeyName : uint8_t {
    unknown,    // names no key: gives nothing by itself (media keys), but a dead key's text follows it
    character,  // a key that types `symbol` (letters, digits, punctuation, space)
#define SWIRL_KEY_NAME(name, ...) name,
    SWIRL_NAMED_KEYS(SWIRL_KEY_NAME)
    SWIRL_KEYPAD_KEYS(SWIRL_KEY_NAME)
#undef SWIRL_KEY_NAME
};

#define SWIRL_ONE_KEY(...) +1
inline constexpr size_t kNamedKeyCount = 0 SWIRL_NAMED_KEYS(SWIRL_ONE_KEY);
inline constexpr size_t kKeypadKeyCount = 0 SWIRL_KEYPAD_KEYS(SWIRL_ONE_KEY);
#undef SWIRL_ONE_KEY
inline constexpr size_t kKeyNameCount = 2 + kNamedKeyCount + kKeypadKeyCount;

// What the window system says of the modifiers at a press. Each backend works out `alt` and
// `altGr` its own way (X11 from the server's modifier state, Windows from left Ctrl with right
// Alt, the browser from AltGraph; Wine and Wayland name only AltGr's key, see altGrDown); the
// rules below only read them.
struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;  // an Alt key that is not AltGr is down
    bool numLock = false;
    // AltGr is down, or may be (Windows cannot tell AltGr from left Ctrl with right Alt): the
    // press counts only for the character it yields, which its text event brings. The rules also
    // know AltGr from a held key named altGr.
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

// The rules, in order:
//  1. Alt is down: the press adds nothing, and nothing it types counts (Alt+F4 included).
//  2. AltGr is down: the press adds only the character it yields (from its text event); with a
//     key that yields none (Enter, F4, Esc, Up) it adds nothing, as an Alt chord.
//  3. A keypad digit or period types its digit with Num Lock on; with Shift as well, or with
//     Num Lock off, it is its cursor key (Shift+keypad 7 is Home), and with Ctrl the cursor key
//     with Ctrl, as on the PC. (The PC's digit for Shift with Num Lock off is left out: X11 and
//     Windows type none there.)
//  4. A character key: Ctrl gives its control code, else its typed text counts.
//  5. A named key gives its texts of platform/key_table.h: Ctrl's over Shift's over its own.
KeyPressResult translateKeyPress(const KeyEvent& event);
// The keypad's digits and its period, which Num Lock turns into cursor keys.
bool isKeypadDigitOrPeriod(KeyName name);

// What the next typed text is: the text of a press that counts, of one that does not, or text
// that came with no key press at all (an input method's or Wine's dead keys), which counts.
enum class NextText : uint8_t { unclaimed, counts, swallowed };

struct KeyboardState {
    std::bitset<kPhysicalKeyCount> heldSinceFocus;  // ignored until released once
    std::bitset<kPhysicalKeyCount> altGrDown;       // keys named altGr, pressed and not yet released
    NextText nextText = NextText::unclaimed;
    KeyText untyped;                 // what the last press stands for while its text has not come
    bool deadKeyChordIgnored = false;  // an Alt chord with a key of no name (a dead key, say) came
};

// Alt+Enter and keypad Alt+Enter switch between window and full screen, and so does AltGr with
// them (a chord that yields no character, so an Alt chord). Neither adds a key.
bool switchesFullScreen(const KeyboardState& state, const KeyEvent& event);

// True when the demo takes the key: it gave a key text or awaits the key's typed text. A press
// whose text comes later (a dead key's, say) counts once, when the text comes. A press of a key
// held since the focus came adds nothing, and neither does what it composes.
bool onKeyPress(KeyboardState& state, const KeyEvent& event, KeyQueue& out);
void onKeyRelease(KeyboardState& state, uint16_t physicalKey);
// The length of the UTF-8 sequence that begins with this byte (1 for a stray byte).
constexpr size_t utf8SequenceLength(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

// UTF-8 text typed by the last key press, or by none; each character gives one code (Latin-1,
// else '?'). Text of a press that adds nothing (an Alt chord, a held key) is dropped.
void onTextTyped(KeyboardState& state, std::string_view utf8, KeyQueue& out);
// The window system has handed over every event it had (X11 and Wayland: their input methods
// type a press's text at once or never). A plain press of a character key still waiting for its
// text has none coming, because a dead key before it could not combine with it: the press
// counts by its own character, as if the dead key had not been pressed. Returns true when an
// Alt chord with a key of no name came since the last call: the window layer then drops any dead
// key its input method holds from it, so that the chord leaves nothing behind.
bool onEventsTaken(KeyboardState& state, KeyQueue& out);
// A new focus starts with no key held; the window layer, which can tell, marks the keys that
// were already down then. Those are not keystrokes to the demo until released once.
void onFocusGained(KeyboardState& state);
void markHeldSinceFocus(KeyboardState& state, uint16_t physicalKey);
void onCloseRequest(KeyQueue& out);

}  // namespace swirl
