// SPDX-License-Identifier: MIT
#include "platform/keyboard.h"

#include <array>

namespace swirl {

namespace {

// Keys that give the same text whatever the layout: alone, with Shift, with Ctrl.
struct FixedKey {
    KeyName name;
    KeyText plain, shifted, controlled;
};

constexpr KeyText none{};
constexpr KeyText ch(uint8_t code) { return characterKey(code); }
constexpr KeyText ext(uint8_t code) { return extendedKey(code); }

// Extended codes follow the PC BIOS keyboard convention. F10 gives nothing by design.
constexpr std::array kFixedKeys{
    FixedKey{KeyName::escape, ch(27), ch(27), ch(27)},
    FixedKey{KeyName::enter, ch(13), ch(13), ch(10)},
    FixedKey{KeyName::keypadEnter, ch(13), ch(13), ch(10)},
    FixedKey{KeyName::backspace, ch(8), ch(8), ch(127)},
    FixedKey{KeyName::tab, ch(9), ext(15), ext(148)},
    FixedKey{KeyName::f1, ext(59), ext(84), ext(94)},
    FixedKey{KeyName::f2, ext(60), ext(85), ext(95)},
    FixedKey{KeyName::f3, ext(61), ext(86), ext(96)},
    FixedKey{KeyName::f4, ext(62), ext(87), ext(97)},
    FixedKey{KeyName::f5, ext(63), ext(88), ext(98)},
    FixedKey{KeyName::f6, ext(64), ext(89), ext(99)},
    FixedKey{KeyName::f7, ext(65), ext(90), ext(100)},
    FixedKey{KeyName::f8, ext(66), ext(91), ext(101)},
    FixedKey{KeyName::f9, ext(67), ext(92), ext(102)},
    FixedKey{KeyName::f11, ext(133), ext(135), ext(137)},
    FixedKey{KeyName::f12, ext(134), ext(136), ext(138)},
    FixedKey{KeyName::home, ext(71), ext(71), ext(119)},
    FixedKey{KeyName::up, ext(72), ext(72), ext(141)},
    FixedKey{KeyName::pageUp, ext(73), ext(73), ext(132)},
    FixedKey{KeyName::left, ext(75), ext(75), ext(115)},
    FixedKey{KeyName::right, ext(77), ext(77), ext(116)},
    FixedKey{KeyName::end, ext(79), ext(79), ext(117)},
    FixedKey{KeyName::down, ext(80), ext(80), ext(145)},
    FixedKey{KeyName::pageDown, ext(81), ext(81), ext(118)},
    FixedKey{KeyName::insert, ext(82), ext(82), ext(146)},
    FixedKey{KeyName::del, ext(83), ext(83), ext(147)},
};

// With Num Lock off the keypad is a second set of cursor keys.
constexpr std::array<KeyName, 11> kKeypadAsCursor{
    KeyName::insert, KeyName::end,   KeyName::down, KeyName::pageDown, KeyName::left, KeyName::unknown,
    KeyName::right,  KeyName::home,  KeyName::up,   KeyName::pageUp,   KeyName::del,
};

bool givesNothing(KeyName name) {
    switch (name) {
        case KeyName::unknown: case KeyName::f10:
        case KeyName::shift: case KeyName::ctrl: case KeyName::alt: case KeyName::gui: case KeyName::altGr:
        case KeyName::capsLock: case KeyName::numLock: case KeyName::scrollLock:
            return true;
        default:
            return false;
    }
}

bool isKeypadDigitOrPeriod(KeyName name) { return name >= KeyName::keypad0 && name <= KeyName::keypadPeriod; }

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

}  // namespace

KeyPressResult translateKeyPress(const KeyEvent& event) {
    KeyModifiers mods = event.modifiers;
    // AltGr picks a key's third character: systems report it as right Alt, or as right Alt with
    // left Ctrl, but the press is no chord. Only a chord with Alt itself gives nothing.
    if (mods.altGr) mods.alt = mods.ctrl = false;
    if (mods.alt) return {};
    // A key of no name gives nothing by itself, but a dead key is one too: its text comes later.
    if (event.name == KeyName::unknown) return {{}, true};
    if (givesNothing(event.name)) return {};
    KeyName name = event.name;
    if (isKeypadDigitOrPeriod(name)) {
        if (mods.numLock) return {{}, !mods.ctrl};  // the digit comes as text
        name = kKeypadAsCursor[static_cast<size_t>(name) - static_cast<size_t>(KeyName::keypad0)];
        if (name == KeyName::unknown) return {};
    }
    if (name == KeyName::character) {
        if (mods.ctrl) return {controlCode(event.symbol), false};
        return {{}, true};
    }
    for (const FixedKey& key : kFixedKeys) {
        if (key.name == name) return {mods.ctrl ? key.controlled : mods.shift ? key.shifted : key.plain, false};
    }
    return {};
}

bool onKeyPress(KeyboardState& state, const KeyEvent& event, KeyQueue& out) {
    state.textAwaited = false;
    if (event.physicalKey >= kPhysicalKeyCount) return false;
    if (event.name == KeyName::altGr) state.altGrDown.set(event.physicalKey);
    if (state.heldSinceFocus.test(event.physicalKey)) return false;
    KeyEvent judged = event;
    judged.modifiers.altGr = judged.modifiers.altGr || state.altGrDown.any();
    const KeyPressResult result = translateKeyPress(judged);
    pushKey(out, result.text);
    state.textAwaited = result.awaitsText;
    // A key of no name is not taken for itself; what it types, if anything, is.
    return !result.text.empty() || (result.awaitsText && event.name != KeyName::unknown);
}

void onKeyRelease(KeyboardState& state, uint16_t physicalKey) {
    if (physicalKey >= kPhysicalKeyCount) return;
    state.heldSinceFocus.reset(physicalKey);
    state.altGrDown.reset(physicalKey);
}

void onTextTyped(KeyboardState& state, std::string_view utf8, KeyQueue& out) {
    if (!state.textAwaited) return;
    state.textAwaited = false;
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

void onFocusGained(KeyboardState& state) {
    state.heldSinceFocus.reset();
    state.altGrDown.reset();
    state.textAwaited = false;
}

void markHeldSinceFocus(KeyboardState& state, uint16_t physicalKey) {
    if (physicalKey < kPhysicalKeyCount) state.heldSinceFocus.set(physicalKey);
}

void onCloseRequest(KeyQueue& out) { pushKey(out, kCloseRequest); }

}  // namespace swirl
