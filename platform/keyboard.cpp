// SPDX-License-Identifier: MIT
// The keyboard rules: which presses, typed text and close requests become keys for the demo.
#include "platform/keyboard.h"

#include <array>

namespace swirl {

namespace {

// Keys that give the same text whatever the layout: alone, with Shift, with Ctrl.
struct NamedKey {
    KeyText plain, shifted, controlled;
};

constexpr KeyText none{};
constexpr KeyText ch(uint8_t code) { return characterKey(code); }
constexpr KeyText ext(uint8_t code) { return extendedKey(code); }

// In the order of the table, as the names are: a name's place gives its key.
constexpr std::array<NamedKey, kNamedKeyCount> kNamedKeys{{
#define SWIRL_KEY_TEXTS(name, sdlKey, sdlOtherKey, webKey, plain, shifted, controlled) {plain, shifted, controlled},
    SWIRL_NAMED_KEYS(SWIRL_KEY_TEXTS)
#undef SWIRL_KEY_TEXTS
}};
constexpr size_t kFirstNamedKey = static_cast<size_t>(KeyName::character) + 1;
constexpr size_t kFirstKeypadKey = kFirstNamedKey + kNamedKeyCount;

// With Num Lock off the keypad is a second set of cursor keys.
constexpr std::array<KeyName, kKeypadKeyCount> kKeypadAsCursor{
#define SWIRL_KEYPAD_CURSOR(name, sdlKey, webCode, cursor) KeyName::cursor,
    SWIRL_KEYPAD_KEYS(SWIRL_KEYPAD_CURSOR)
#undef SWIRL_KEYPAD_CURSOR
};

const NamedKey* namedKey(KeyName name) {
    const size_t place = static_cast<size_t>(name) - kFirstNamedKey;
    return place < kNamedKeys.size() ? &kNamedKeys[place] : nullptr;
}

// Ctrl with a character key gives the control codes of the PC keyboard; most others nothing.
KeyText controlCode(char32_t symbol) {
    if (symbol >= 'a' && symbol <= 'z') return ch(static_cast<uint8_t>(symbol - 'a' + 1));
    switch (symbol) {
        case '[': return ch(27);
        case '\\': return ch(28);
        case ']': return ch(29);
        case '6': return ch(30);
        case '-': return ch(31);
        case '2': return ch(0);  // a NUL, which the demo reads as no key
        case ' ': return ch(32);
        default: return none;
    }
}

// What a plain press of a key that types stands for when its text never comes: its unshifted
// character (a letter with Shift in capitals), or the keypad's digit or period.
KeyText characterOfPress(const KeyEvent& event) {
    const KeyModifiers& mods = event.modifiers;
    if (mods.alt || mods.altGr || mods.ctrl) return none;
    if (isKeypadDigitOrPeriod(event.name)) {
        if (!mods.numLock || mods.shift) return none;
        const size_t place = static_cast<size_t>(event.name) - kFirstKeypadKey;
        return ch(event.name == KeyName::keypadPeriod ? uint8_t{'.'} : static_cast<uint8_t>('0' + place));
    }
    if (event.name != KeyName::character || event.symbol == 0) return none;
    char32_t symbol = event.symbol;
    if (mods.shift && symbol >= 'a' && symbol <= 'z') symbol -= 'a' - 'A';
    return ch(symbol < 256 ? static_cast<uint8_t>(symbol) : uint8_t{'?'});
}

}  // namespace

bool isKeypadDigitOrPeriod(KeyName name) { return static_cast<size_t>(name) - kFirstKeypadKey < kKeypadKeyCount; }

KeyPressResult translateKeyPress(const KeyEvent& event) {
    const KeyModifiers& mods = event.modifiers;
    if (mods.alt) return {};
    KeyName name = event.name;
    // A key of no name gives nothing by itself, but a dead key is one too: its text comes later.
    if (name == KeyName::unknown) return {{}, true};
    // Only keys that type can yield a character with AltGr; a key with a name of its own, none.
    if (mods.altGr) return {{}, name == KeyName::character || isKeypadDigitOrPeriod(name)};
    if (isKeypadDigitOrPeriod(name)) {
        if (mods.numLock && !mods.shift && !mods.ctrl) return {{}, true};  // the digit comes as text
        name = kKeypadAsCursor[static_cast<size_t>(name) - kFirstKeypadKey];
        if (name == KeyName::unknown) return {};
        const NamedKey* cursor = namedKey(name);
        return {mods.ctrl ? cursor->controlled : cursor->plain, false};
    }
    if (name == KeyName::character) {
        if (mods.ctrl) return {controlCode(event.symbol), false};
        return {{}, true};
    }
    const NamedKey* key = namedKey(name);
    if (key == nullptr) return {};
    return {mods.ctrl ? key->controlled : mods.shift ? key->shifted : key->plain, false};
}

bool switchesFullScreen(const KeyboardState& state, const KeyEvent& event) {
    const bool altOrAltGr = event.modifiers.alt || event.modifiers.altGr || state.altGrDown.any();
    return !event.repeat && altOrAltGr && (event.name == KeyName::enter || event.name == KeyName::keypadEnter);
}

bool onKeyPress(KeyboardState& state, const KeyEvent& event, KeyQueue& out) {
    state.nextText = NextText::swallowed;
    state.untyped = {};
    if (event.name == KeyName::unknown && event.modifiers.alt) state.deadKeyChordIgnored = true;
    if (event.physicalKey >= kPhysicalKeyCount) return false;
    if (event.name == KeyName::altGr) state.altGrDown.set(event.physicalKey);
    if (state.heldSinceFocus.test(event.physicalKey)) return false;
    KeyEvent judged = event;
    judged.modifiers.altGr = judged.modifiers.altGr || state.altGrDown.any();
    const KeyPressResult result = translateKeyPress(judged);
    pushKey(out, result.text);
    if (result.awaitsText) {
        state.nextText = NextText::counts;
        state.untyped = characterOfPress(judged);
    }
    // A key of no name is not taken for itself; what it types, if anything, is.
    return !result.text.empty() || (result.awaitsText && event.name != KeyName::unknown);
}

void onKeyRelease(KeyboardState& state, uint16_t physicalKey) {
    if (physicalKey >= kPhysicalKeyCount) return;
    state.heldSinceFocus.reset(physicalKey);
    state.altGrDown.reset(physicalKey);
}

void onTextTyped(KeyboardState& state, std::string_view utf8, KeyQueue& out) {
    const NextText fate = state.nextText;
    state.nextText = NextText::unclaimed;
    state.untyped = {};
    if (fate == NextText::swallowed) return;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = utf8SequenceLength(lead);
        char32_t codePoint = lead < 0x80 ? lead : lead & (0x3Fu >> (length - 1));
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
            codePoint = codePoint << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        i += length;
        if (codePoint == 0) continue;
        pushKey(out, characterKey(codePoint < 256 ? static_cast<uint8_t>(codePoint) : uint8_t{'?'}));
    }
}

bool onEventsTaken(KeyboardState& state, KeyQueue& out) {
    if (!state.untyped.empty() && state.nextText == NextText::counts) {
        pushKey(out, state.untyped);
        state.nextText = NextText::swallowed;  // its text, should it come after all, is the same key
    }
    state.untyped = {};
    const bool forget = state.deadKeyChordIgnored;
    state.deadKeyChordIgnored = false;
    return forget;
}

void onFocusGained(KeyboardState& state) {
    state.heldSinceFocus.reset();
    state.altGrDown.reset();
    state.nextText = NextText::unclaimed;
    state.untyped = {};
}

void markHeldSinceFocus(KeyboardState& state, uint16_t physicalKey) {
    if (physicalKey < kPhysicalKeyCount) state.heldSinceFocus.set(physicalKey);
}

void onCloseRequest(KeyQueue& out) { pushKey(out, kCloseRequest); }

}  // namespace swirl
