// SPDX-License-Identifier: MIT
// The page's key events through the shared key rules: the browser names the key, the rules
// decide what it gives.
#include "platform/web/web_keys.h"

#include <cctype>

namespace swirl {

namespace {

struct WebKey {
    std::string_view key;  // KeyboardEvent.key, or .code for the keypad; empty for a key named otherwise
    KeyName name;
};

constexpr WebKey kWebKeys[] = {
#define SWIRL_WEB_KEY(name, sdlKey, sdlOtherKey, webKey, ...) {webKey, KeyName::name},
    SWIRL_NAMED_KEYS(SWIRL_WEB_KEY)
#undef SWIRL_WEB_KEY
};

constexpr WebKey kWebKeypadKeys[] = {
#define SWIRL_WEB_KEYPAD_KEY(name, sdlKey, webCode, cursor) {webCode, KeyName::name},
    SWIRL_KEYPAD_KEYS(SWIRL_WEB_KEYPAD_KEY)
#undef SWIRL_WEB_KEYPAD_KEY
};

// One character, in UTF-8: what the key types.
bool isOneCharacter(std::string_view key) {
    if (key.empty()) return false;
    return key.size() == utf8SequenceLength(static_cast<unsigned char>(key[0]));
}

// The character each key of the main block types without Shift on a US layout, by its
// KeyboardEvent.code: what Ctrl's code is of where the browser does not say the layout's own.
struct CodeCharacter {
    std::string_view code;
    char character;
};

constexpr CodeCharacter kUsCharacters[] = {
    {"Digit0", '0'}, {"Digit1", '1'}, {"Digit2", '2'}, {"Digit3", '3'}, {"Digit4", '4'},
    {"Digit5", '5'}, {"Digit6", '6'}, {"Digit7", '7'}, {"Digit8", '8'}, {"Digit9", '9'},
    {"Minus", '-'}, {"Equal", '='}, {"BracketLeft", '['}, {"BracketRight", ']'}, {"Backslash", '\\'},
    {"IntlBackslash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''}, {"Backquote", '`'}, {"Comma", ','},
    {"Period", '.'}, {"Slash", '/'}, {"Space", ' '},
};

char32_t asciiLowerCase(std::string_view text) {
    if (text.size() != 1 || static_cast<unsigned char>(text[0]) >= 0x80) return 0;
    return static_cast<char32_t>(std::tolower(static_cast<unsigned char>(text[0])));
}

// The character the key types without Shift, which Ctrl gives the code of (Ctrl wins over Shift,
// as on the PC: Ctrl+Shift+6 is 30): the layout's own where the page knows it, a letter or an
// unshifted key as the browser names it (a letter's place differs between layouts), else, with
// Shift, the US key at that place.
char32_t unshiftedSymbol(std::string_view key, std::string_view code, std::string_view unshifted, bool shift) {
    if (!unshifted.empty()) return asciiLowerCase(unshifted);
    const char32_t named = asciiLowerCase(key);
    if (!shift || (named >= 'a' && named <= 'z')) return named;
    for (const CodeCharacter& us : kUsCharacters)
        if (us.code == code) return static_cast<char32_t>(us.character);
    return named;
}

uint16_t physicalKeyOf(WebKeyboard& keyboard, std::string_view code) {
    auto& keys = keyboard.physicalKeys;
    const auto [where, added] = keys.try_emplace(std::string(code), static_cast<uint16_t>(keys.size()));
    return where->second < kPhysicalKeyCount ? where->second : kPhysicalKeyCount - 1;
}

}  // namespace

KeyName keyNameOf(std::string_view key, std::string_view code) {
    if (key == "Enter" && code == "NumpadEnter") return KeyName::keypadEnter;  // the browser says Enter
    // The keypad's digits by their place: the browser gives "7" or "Home" as Num Lock and Shift say.
    for (const WebKey& keypad : kWebKeypadKeys)
        if (keypad.key == code) return keypad.name;
    if (!key.empty())
        for (const WebKey& named : kWebKeys)
            if (named.key == key) return named.name;
    // Other names of more than one character ("Dead", "MediaPlayPause") name no key of ours.
    return isOneCharacter(key) ? KeyName::character : KeyName::unknown;
}

WebKeyAnswer onWebKeyDown(WebKeyboard& keyboard, const WebKeyPress& press, const WebModifiers& modifiers, bool repeat,
                          KeyQueue& out) {
    const std::string_view key = press.key, code = press.code;
    const uint16_t physical = physicalKeyOf(keyboard, code);
    // A repeat of a key whose press never came here was held before the page had the keys.
    if (repeat && !keyboard.down.test(physical)) markHeldSinceFocus(keyboard.rules, physical);
    keyboard.down.set(physical);
    const KeyName name = keyNameOf(key, code);
    const char32_t symbol = name == KeyName::character ? unshiftedSymbol(key, code, press.unshifted, modifiers.shift) : 0;
    // Ctrl with Alt and AltGraph is how Windows browsers report AltGr itself; AltGraph beside a
    // real Alt alone (Linux) is an Alt chord.
    const bool altGrAsCtrlAlt = modifiers.altGraph && modifiers.ctrl && modifiers.alt;
    KeyModifiers mods{modifiers.shift, modifiers.ctrl && !altGrAsCtrlAlt, modifiers.alt && !altGrAsCtrlAlt, false,
                      modifiers.altGraph};
    // The browser has applied Num Lock and Shift to the keypad already: a digit shown is the
    // digit typed, a name ("Home") the cursor key; Ctrl makes either the cursor key with Ctrl.
    if (isKeypadDigitOrPeriod(name)) {
        mods.numLock = isOneCharacter(key);
        mods.shift = mods.shift && !mods.numLock;
    }
    const KeyEvent event{name, symbol, physical, mods, repeat};
    WebKeyAnswer answer;
    answer.switchesFullScreen = switchesFullScreen(keyboard.rules, event);
    answer.taken = onKeyPress(keyboard.rules, event, out) || answer.switchesFullScreen;
    // What the key types is its name, when that is one character; other names ("Dead") type nothing.
    if (isOneCharacter(key) && keyboard.rules.nextText == NextText::counts) onTextTyped(keyboard.rules, key, out);
    keyboard.rules.nextText = NextText::unclaimed;
    return answer;
}

void onWebKeyUp(WebKeyboard& keyboard, std::string_view code) {
    const uint16_t physical = physicalKeyOf(keyboard, code);
    keyboard.down.reset(physical);
    onKeyRelease(keyboard.rules, physical);
}

void onWebFocusLost(WebKeyboard& keyboard) {
    keyboard.down.reset();
    onFocusGained(keyboard.rules);
}

}  // namespace swirl
