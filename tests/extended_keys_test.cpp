// SPDX-License-Identifier: MIT
// Extended keys: the PC BIOS codes of every key alone, with Shift and with Ctrl, against that convention.
#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"

namespace swirl {
namespace {

// The extended codes of the PC BIOS keyboard, written down from that convention rather than
// from our key table: each key alone, with Shift, with Ctrl (Ctrl wins over Shift there).
// A key gives code 0 and then its extended code; 0 in a column means the key gives nothing.
struct ExtendedKey {
    const char* what;
    KeyName name;
    int plain, shifted, controlled;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {"F1", KeyName::f1, 59, 84, 94},
    {"F2", KeyName::f2, 60, 85, 95},
    {"F3", KeyName::f3, 61, 86, 96},
    {"F4", KeyName::f4, 62, 87, 97},
    {"F5", KeyName::f5, 63, 88, 98},
    {"F6", KeyName::f6, 64, 89, 99},
    {"F7", KeyName::f7, 65, 90, 100},
    {"F8", KeyName::f8, 66, 91, 101},
    {"F9", KeyName::f9, 67, 92, 102},
    {"F10", KeyName::f10, 0, 0, 0},  // the demo keeps F10 for itself: it ends nothing
    {"F11", KeyName::f11, 133, 135, 137},
    {"F12", KeyName::f12, 134, 136, 138},
    // Shift on the grey keys gives the same codes as the key alone.
    {"Home", KeyName::home, 71, 71, 119},
    {"Up", KeyName::up, 72, 72, 141},
    {"Page Up", KeyName::pageUp, 73, 73, 132},
    {"Left", KeyName::left, 75, 75, 115},
    {"Right", KeyName::right, 77, 77, 116},
    {"End", KeyName::end, 79, 79, 117},
    {"Down", KeyName::down, 80, 80, 145},
    {"Page Down", KeyName::pageDown, 81, 81, 118},
    {"Insert", KeyName::insert, 82, 82, 146},
    {"Delete", KeyName::del, 83, 83, 147},
};

// With Num Lock off the keypad keys are the cursor keys and give their codes alone and with
// Ctrl (with Shift the convention gives their digits instead, which are not extended codes).
struct KeypadKey {
    const char* what;
    KeyName name;
    int plain, controlled;
};

constexpr KeypadKey kKeypadKeys[] = {
    {"keypad 7 (Home)", KeyName::keypad7, 71, 119},
    {"keypad 8 (Up)", KeyName::keypad8, 72, 141},
    {"keypad 9 (Page Up)", KeyName::keypad9, 73, 132},
    {"keypad 4 (Left)", KeyName::keypad4, 75, 115},
    {"keypad 6 (Right)", KeyName::keypad6, 77, 116},
    {"keypad 1 (End)", KeyName::keypad1, 79, 117},
    {"keypad 2 (Down)", KeyName::keypad2, 80, 145},
    {"keypad 3 (Page Down)", KeyName::keypad3, 81, 118},
    {"keypad 0 (Insert)", KeyName::keypad0, 82, 146},
    {"keypad period (Delete)", KeyName::keypadPeriod, 83, 147},
};

constexpr KeyModifiers kAlone{};
constexpr KeyModifiers kShift{true, false, false, false};
constexpr KeyModifiers kCtrl{false, true, false, false};
constexpr KeyModifiers kCtrlShift{true, true, false, false};

std::string expected(int code) { return code == 0 ? std::string{} : std::string{'\0', static_cast<char>(code)}; }

std::string textOf(KeyName name, KeyModifiers modifiers) {
    const KeyPressResult result = translateKeyPress(KeyEvent{name, 0, 4, modifiers, false});
    EXPECT_FALSE(result.awaitsText);
    return std::string(result.text.view());
}

TEST(ExtendedKeys, EveryKeyAloneWithShiftAndWithCtrl) {
    for (const ExtendedKey& key : kExtendedKeys) {
        SCOPED_TRACE(key.what);
        EXPECT_EQ(textOf(key.name, kAlone), expected(key.plain)) << "alone";
        EXPECT_EQ(textOf(key.name, kShift), expected(key.shifted)) << "with Shift";
        EXPECT_EQ(textOf(key.name, kCtrl), expected(key.controlled)) << "with Ctrl";
        EXPECT_EQ(textOf(key.name, kCtrlShift), expected(key.controlled)) << "with Ctrl and Shift";
    }
}

TEST(ExtendedKeys, KeypadWithNumLockOffAloneAndWithCtrl) {
    for (const KeypadKey& key : kKeypadKeys) {
        SCOPED_TRACE(key.what);
        EXPECT_EQ(textOf(key.name, kAlone), expected(key.plain)) << "alone";
        EXPECT_EQ(textOf(key.name, kCtrl), expected(key.controlled)) << "with Ctrl";
    }
}

// With Num Lock on the convention is the other way round: Shift makes the key its cursor key
// again (Shift+keypad 7 is Home) and Ctrl gives the cursor key's Ctrl code as with Num Lock off.
constexpr KeyModifiers kNumLock{false, false, false, true};
constexpr KeyModifiers kNumLockShift{true, false, false, true};
constexpr KeyModifiers kNumLockCtrl{false, true, false, true};

TEST(ExtendedKeys, KeypadWithNumLockOnWithShiftAndWithCtrl) {
    for (const KeypadKey& key : kKeypadKeys) {
        SCOPED_TRACE(key.what);
        EXPECT_EQ(textOf(key.name, kNumLockShift), expected(key.plain)) << "with Shift";
        EXPECT_EQ(textOf(key.name, kNumLockCtrl), expected(key.controlled)) << "with Ctrl";
    }
    EXPECT_EQ(textOf(KeyName::keypad5, kNumLockShift), "") << "keypad 5 is no cursor key";
}

// A digit is typed text, which comes with its own event: the press gives nothing by itself.
// With Shift and Num Lock off the systems type no digit: the key stays its cursor key.
TEST(ExtendedKeys, KeypadTypesItsDigitWithNumLockOnAlone) {
    for (const KeypadKey& key : kKeypadKeys) {
        SCOPED_TRACE(key.what);
        const KeyPressResult result = translateKeyPress(KeyEvent{key.name, 0, 4, kNumLock, false});
        EXPECT_TRUE(result.text.empty());
        EXPECT_TRUE(result.awaitsText);
        EXPECT_EQ(textOf(key.name, kShift), expected(key.plain)) << "with Shift, Num Lock off";
    }
}

TEST(ExtendedKeys, ShiftTabIsExtendedFifteen) {
    EXPECT_EQ(textOf(KeyName::tab, kShift), expected(15));
}

}  // namespace
}  // namespace swirl
