// SPDX-License-Identifier: MIT
// Keys: the translation table, the key queue and the keyboard rules for text, Alt, AltGr and held keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_queue.h"
#include "platform/keyboard.h"
#include "platform/web/web_keys.h"

namespace swirl {
namespace {

// Loops on hasKeys rather than on an empty pop, because a queued NUL also pops as empty text. The
// popped key's view is copied into a string in the same expression, so it cannot outlive the key.
// The queue ends up empty, which lets a test drain the same queue again after further presses, or
// share it between table cases.
std::vector<std::string> drain(KeyQueue& queue) {
    std::vector<std::string> keys;
    while (hasKeys(queue)) keys.emplace_back(popKey(queue).view());
    return keys;
}

// Presses that name no physical key share number 4. Held marks, releases and AltGr's own key are
// matched by that number, so a test mixing several keys must number them apart.
KeyEvent press(KeyName name, KeyModifiers modifiers = {}, char32_t symbol = 0, uint16_t physical = 4) {
    return {name, symbol, physical, modifiers, false};
}

// The values are positional: Shift, Ctrl, Alt, Num Lock, then AltGr. The first four constants
// leave AltGr to its default.
constexpr KeyModifiers kShift{true, false, false, false};
constexpr KeyModifiers kCtrl{false, true, false, false};
constexpr KeyModifiers kAlt{false, false, true, false};
constexpr KeyModifiers kNumLock{false, false, false, true};
constexpr KeyModifiers kAltGr{false, false, false, false, true};
constexpr KeyModifiers kAltGrWithCtrl{false, true, false, false, true};  // Windows: left Ctrl and right Alt
constexpr KeyModifiers kAltAndAltGr{false, false, true, false, true};

// The braces make a string from two separate characters, so the leading 0 is kept. Built from a
// char pointer, the string would end at that 0. ext(59) is the two bytes 0 and 59.
std::string ext(int code) { return std::string{'\0', static_cast<char>(code)}; }
// ch(0) is a string of length one, not an empty one. This is how the table tells Ctrl+2, which
// gives a NUL, from Ctrl+1, which gives nothing.
std::string ch(int code) { return std::string(1, static_cast<char>(code)); }

// Checks translateKeyPress by itself, with no keyboard state, queue or text event. A press has
// three outcomes here: its own text at once, nothing at all (empty text, awaitsText false), or a
// wait for the text event (empty text, awaitsText true).
TEST(KeyTranslation, Table) {
    struct Case {
        const char* what;
        KeyEvent event;
        std::string text;
        bool awaitsText;
    };
    // The Ctrl codes of letters and of [ equal the low five bits of the character: 'a' is 97 and
    // 97 & 31 = 1, 'z' is 122 and gives 26, '[' is 91 and gives 27. Digits do not follow this: '2'
    // is 50, whose low five bits are 18, yet its code is 0. With AltGr the Ctrl flag must not
    // count, or AltGr+q on Windows would give a control code instead of waiting for its character.
    const Case cases[] = {
        {"Esc", press(KeyName::escape), ch(27), false},
        {"Enter", press(KeyName::enter), ch(13), false},
        {"keypad Enter", press(KeyName::keypadEnter), ch(13), false},
        {"Ctrl+Enter", press(KeyName::enter, kCtrl), ch(10), false},
        {"Backspace", press(KeyName::backspace), ch(8), false},
        {"Ctrl+Backspace", press(KeyName::backspace, kCtrl), ch(127), false},
        {"Tab", press(KeyName::tab), ch(9), false},
        {"Shift+Tab", press(KeyName::tab, kShift), ext(15), false},
        {"F1", press(KeyName::f1), ext(59), false},
        {"Shift+F1", press(KeyName::f1, kShift), ext(84), false},
        {"Ctrl+F1", press(KeyName::f1, kCtrl), ext(94), false},
        {"F9", press(KeyName::f9), ext(67), false},
        {"F11", press(KeyName::f11), ext(133), false},
        {"Shift+F12", press(KeyName::f12, kShift), ext(136), false},
        {"Ctrl+F12", press(KeyName::f12, kCtrl), ext(138), false},
        {"Up", press(KeyName::up), ext(72), false},
        {"Shift+Up", press(KeyName::up, kShift), ext(72), false},
        {"Ctrl+Up", press(KeyName::up, kCtrl), ext(141), false},
        {"Home", press(KeyName::home), ext(71), false},
        {"End", press(KeyName::end), ext(79), false},
        {"Page Up", press(KeyName::pageUp), ext(73), false},
        {"Ctrl+Page Down", press(KeyName::pageDown, kCtrl), ext(118), false},
        {"Left", press(KeyName::left), ext(75), false},
        {"Ctrl+Right", press(KeyName::right, kCtrl), ext(116), false},
        {"Insert", press(KeyName::insert), ext(82), false},
        {"Delete", press(KeyName::del), ext(83), false},
        {"Ctrl+Delete", press(KeyName::del, kCtrl), ext(147), false},
        {"keypad 8, Num Lock off", press(KeyName::keypad8), ext(72), false},
        {"keypad period, Num Lock off", press(KeyName::keypadPeriod), ext(83), false},
        {"keypad 5, Num Lock off", press(KeyName::keypad5), "", false},
        {"keypad 8, Num Lock on", press(KeyName::keypad8, kNumLock), "", true},
        {"letter", press(KeyName::character, {}, 'a'), "", true},
        {"Shift+letter", press(KeyName::character, kShift, 'a'), "", true},
        {"Ctrl+a", press(KeyName::character, kCtrl, 'a'), ch(1), false},
        {"Ctrl+z", press(KeyName::character, kCtrl, 'z'), ch(26), false},
        {"Ctrl+[", press(KeyName::character, kCtrl, '['), ch(27), false},
        {"Ctrl+2", press(KeyName::character, kCtrl, '2'), ch(0), false},
        {"Ctrl+1", press(KeyName::character, kCtrl, '1'), "", false},
        {"F10", press(KeyName::f10), "", false},
        {"Shift", press(KeyName::shift, kShift), "", false},
        {"Ctrl", press(KeyName::ctrl, kCtrl), "", false},
        {"Alt", press(KeyName::alt, kAlt), "", false},
        {"AltGr", press(KeyName::altGr), "", false},
        {"Caps Lock", press(KeyName::capsLock), "", false},
        {"Num Lock", press(KeyName::numLock), "", false},
        {"Scroll Lock", press(KeyName::scrollLock), "", false},
        {"Alt+a", press(KeyName::character, kAlt, 'a'), "", false},
        {"Alt+F4", press(KeyName::f4, kAlt), "", false},
        {"Alt+Enter", press(KeyName::enter, kAlt), "", false},
        {"unknown key, a dead key say: its text comes later", press(KeyName::unknown), "", true},
        {"Alt+unknown key", press(KeyName::unknown, kAlt), "", false},
        {"AltGr+q", press(KeyName::character, kAltGr, 'q'), "", true},
        {"AltGr+q, Windows", press(KeyName::character, kAltGrWithCtrl, 'q'), "", true},
        {"AltGr+dead key", press(KeyName::unknown, kAltGr), "", true},
        {"AltGr+keypad 7, Num Lock off", press(KeyName::keypad7, kAltGr), "", true},
        {"AltGr", press(KeyName::altGr, kAltGr), "", false},
        // AltGr with a key that yields no character: as an Alt chord, it adds nothing.
        {"AltGr+F1", press(KeyName::f1, kAltGr), "", false},
        {"AltGr+F4, Windows", press(KeyName::f4, kAltGrWithCtrl), "", false},
        {"AltGr+Esc", press(KeyName::escape, kAltGr), "", false},
        {"AltGr+Up", press(KeyName::up, kAltGr), "", false},
        {"AltGr+Enter", press(KeyName::enter, kAltGr), "", false},
        {"AltGr+keypad Enter", press(KeyName::keypadEnter, kAltGr), "", false},
        {"left Ctrl+right Alt+Home, Windows", press(KeyName::home, kAltGrWithCtrl), "", false},
        // Alt held with AltGr: an Alt chord, whatever AltGr would type.
        {"Alt+AltGr+q", press(KeyName::character, kAltAndAltGr, 'q'), "", false},
        {"Alt+AltGr+F4", press(KeyName::f4, kAltAndAltGr), "", false},
        {"Alt+AltGr+dead key", press(KeyName::unknown, kAltAndAltGr), "", false},
    };
    for (const Case& c : cases) {
        const KeyPressResult result = translateKeyPress(c.event);
        // Building the string from the view keeps its length, so text holding a 0 byte is compared
        // whole.
        EXPECT_EQ(std::string(result.text.view()), c.text) << c.what;
        EXPECT_EQ(result.awaitsText, c.awaitsText) << c.what;
    }
}

TEST(FullScreenSwitch, AltOrAltGrWithEitherEnter) {
    struct Case {
        const char* what;
        KeyEvent event;
        bool switches;
    };
    // A held Alt+Enter keeps sending presses. If repeats switched too, the window would flip back
    // and forth until the key came up.
    KeyEvent repeated = press(KeyName::enter, kAlt);
    repeated.repeat = true;
    const Case cases[] = {
        {"Alt+Enter", press(KeyName::enter, kAlt), true},
        {"Alt+keypad Enter", press(KeyName::keypadEnter, kAlt), true},
        {"AltGr+Enter", press(KeyName::enter, kAltGr), true},
        {"AltGr+keypad Enter, Windows", press(KeyName::keypadEnter, kAltGrWithCtrl), true},
        {"Alt+AltGr+Enter", press(KeyName::enter, kAltAndAltGr), true},
        {"Alt+Enter repeating", repeated, false},
        {"Enter", press(KeyName::enter), false},
        {"Ctrl+Enter", press(KeyName::enter, kCtrl), false},
        {"Alt+Esc", press(KeyName::escape, kAlt), false},
        {"Alt+a", press(KeyName::character, kAlt, 'a'), false},
    };
    // A new state with no AltGr key noted, so each answer comes from the event's own modifiers. It
    // is const: asking whether a press switches does not alter the state.
    const KeyboardState state;
    for (const Case& c : cases) EXPECT_EQ(switchesFullScreen(state, c.event), c.switches) << c.what;
}

// Where the system says only which key is AltGr (Wine, the browser's AltGraph key).
TEST(FullScreenSwitch, AltGrKnownByItsKey) {
    // No event here carries a modifier. The AltGr press with physical key 230 is remembered in the
    // state, and that memory alone turns a plain Enter into the switching chord.
    KeyboardState state;
    KeyQueue out;
    onKeyPress(state, press(KeyName::altGr, {}, 0, 230), out);
    EXPECT_TRUE(switchesFullScreen(state, press(KeyName::enter)));
    // As an AltGr chord the Enter must not also reach the queue as code 13, so onKeyPress answers
    // false.
    EXPECT_FALSE(onKeyPress(state, press(KeyName::enter), out));
    // A release carries just the physical number, so it must be the number AltGr was pressed with
    // for the state to forget it.
    onKeyRelease(state, 230);
    EXPECT_FALSE(switchesFullScreen(state, press(KeyName::enter)));
}

TEST(KeyQueue, KeepsTheNewestFifteen) {
    KeyQueue queue;
    // Pushes 'B' to 'U', twenty keys for fifteen places. Each push into a full queue drops the
    // oldest key, so 'B' to 'F' go and the queue runs from 'A' + 6 = 'G' to 'A' + 20 = 'U'.
    for (int i = 1; i <= 20; ++i) pushKey(queue, characterKey(static_cast<uint8_t>('A' + i)));
    const std::vector<std::string> keys = drain(queue);
    ASSERT_EQ(keys.size(), 15u);
    EXPECT_EQ(keys.front(), ch('A' + 6));
    EXPECT_EQ(keys.back(), ch('A' + 20));
    // Popping an empty queue is allowed and gives an empty key.
    EXPECT_TRUE(popKey(queue).empty());
}

// A NUL takes a place in the queue, and popping it uses up that place although the result reads as
// empty. An empty pop therefore does not prove that the queue is empty; hasKeys does.
TEST(KeyQueue, NulIsTakenButReadsEmpty) {
    KeyQueue queue;
    pushKey(queue, characterKey(0));
    pushKey(queue, characterKey('x'));
    EXPECT_TRUE(popKey(queue).empty());
    EXPECT_EQ(popKey(queue), characterKey('x'));
    EXPECT_FALSE(hasKeys(queue));
}

// 10 keys and then 12 make 22, so the limit of 15 must drop the oldest seven. Both ways leave h,
// i, j and then A to L: the moved keys push out the target's oldest ones and keep their own order.
TEST(KeyQueue, MovingKeysIsLikePushingThemOneByOne) {
    KeyQueue target, source, direct;
    for (int i = 0; i < 10; ++i) pushKey(target, characterKey(static_cast<uint8_t>('a' + i))), pushKey(direct, characterKey(static_cast<uint8_t>('a' + i)));
    for (int i = 0; i < 12; ++i) pushKey(source, characterKey(static_cast<uint8_t>('A' + i))), pushKey(direct, characterKey(static_cast<uint8_t>('A' + i)));
    moveKeys(source, target);
    EXPECT_EQ(drain(target), drain(direct));
}

// Each test gets a new state and queue. The state carries what one event means for later ones:
// which keys are held, whether AltGr is down, and what becomes of the next text.
class KeyboardTest : public ::testing::Test {
protected:
    KeyboardState state;
    KeyQueue out;
};

// The text event decides the key, not the press's symbol: 'a' with Shift ends as "A". Text arrives
// as UTF-8 and leaves as one Latin-1 byte: C3 A9 is (3 << 6) | 0x29 = 0xE9. The euro sign, U+20AC,
// does not fit in a byte and becomes "?".
TEST_F(KeyboardTest, CharacterKeysTakeTheirTextEvent) {
    onKeyPress(state, press(KeyName::character, kShift, 'a'), out);
    onTextTyped(state, "A", out);
    onKeyPress(state, press(KeyName::character, {}, 'e'), out);
    onTextTyped(state, "\xC3\xA9", out);  // é
    onKeyPress(state, press(KeyName::character, {}, 'x'), out);
    onTextTyped(state, "\xE2\x82\xAC", out);  // € has no single code
    EXPECT_EQ(drain(out), (std::vector<std::string>{"A", ch(0xE9), "?"}));
}

// Wine's dead keys, and input methods: the composed text arrives with no key press of its own.
TEST_F(KeyboardTest, TextWithNoKeyPressCountsOnce) {
    onTextTyped(state, "\xC3\xAA", out);  // ê
    onKeyPress(state, press(KeyName::character, {}, 'a'), out);
    onTextTyped(state, "a", out);
    onTextTyped(state, "^", out);  // after the press's own text: none of its own either
    EXPECT_EQ(drain(out), (std::vector<std::string>{ch(0xEA), "a", "^"}));
}

// A press that adds nothing still claims the text event after it. Without that, the "1" after
// Ctrl+1 would look like text with no press of its own, which does count.
TEST_F(KeyboardTest, TextOfAPressThatAddsNothingIsDropped) {
    onKeyPress(state, press(KeyName::character, kCtrl, '1'), out);  // Ctrl+1 gives nothing, X11 types "1"
    onTextTyped(state, "1", out);
    onKeyPress(state, press(KeyName::character, kAltAndAltGr, 'q'), out);
    onTextTyped(state, "@", out);
    onKeyPress(state, press(KeyName::f4, kAltGr), out);
    EXPECT_FALSE(hasKeys(out));
    // AltGr+F4 got no text event, so its claim to drop the next text is still open. This new press
    // must replace that claim, or its "@" would be lost.
    onKeyPress(state, press(KeyName::character, kAltGr, 'q'), out);
    onTextTyped(state, "@", out);
    EXPECT_EQ(drain(out), (std::vector<std::string>{"@"}));
}

// A dead key held since before the focus: its auto-repeat composes "^" again and again.
TEST_F(KeyboardTest, WhatAHeldKeyComposesCountsForNothing) {
    constexpr uint16_t deadKey = 53;
    onFocusGained(state);
    markHeldSinceFocus(state, deadKey);
    KeyEvent dead = press(KeyName::unknown, {}, 0, deadKey);
    // Two presses of the dead key compose one "^", so text comes on the second and fourth rounds.
    // The first press has repeat false and is refused all the same: the held mark decides, not the
    // repeat flag.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(onKeyPress(state, dead, out));
        dead.repeat = true;
        if (i % 2 == 1) onTextTyped(state, "^", out);
    }
    EXPECT_FALSE(hasKeys(out));
    // The release clears the held mark. From here the same key composes as usual, and two presses
    // with one text event give one "^".
    onKeyRelease(state, deadKey);
    dead.repeat = false;
    onKeyPress(state, dead, out);
    onKeyPress(state, dead, out);
    onTextTyped(state, "^", out);
    EXPECT_EQ(drain(out), (std::vector<std::string>{"^"}));
}

TEST_F(KeyboardTest, AltSwallowsTheTextOfItsKey) {
    onKeyPress(state, press(KeyName::character, kAlt, 'a'), out);
    onTextTyped(state, "a", out);
    EXPECT_FALSE(hasKeys(out));
}

// Where the system says only which key is AltGr, the rules know it by the key's name.
TEST_F(KeyboardTest, AltGrHeldTypesTheThirdCharacterUntilReleased) {
    constexpr uint16_t altGrKey = 230, q = 20;
    EXPECT_FALSE(onKeyPress(state, press(KeyName::altGr, {}, 0, altGrKey), out));
    // True although nothing is queued yet: a character key is taken at its press and its text
    // follows. AltGr is known from the state here, since the event has no modifiers.
    EXPECT_TRUE(onKeyPress(state, press(KeyName::character, {}, 'q', q), out));
    onTextTyped(state, "@", out);
    onKeyRelease(state, q);
    // If AltGr were still remembered after this, the last press would not be judged as a plain Alt
    // chord.
    onKeyRelease(state, altGrKey);
    onKeyPress(state, press(KeyName::character, kAlt, 'q', q), out);  // a real Alt chord now
    onTextTyped(state, "q", out);
    EXPECT_EQ(drain(out), (std::vector<std::string>{"@"}));
}

TEST_F(KeyboardTest, FocusForgetsAltGr) {
    onKeyPress(state, press(KeyName::altGr, {}, 0, 230), out);
    // AltGr may be let go while another window has the keyboard, and that release is not delivered
    // here. Gaining the focus must therefore clear the remembered AltGr.
    onFocusGained(state);
    onKeyPress(state, press(KeyName::character, kAlt, 'q', 20), out);
    onTextTyped(state, "q", out);
    EXPECT_FALSE(hasKeys(out));
}

// A dead key pressed twice: each press names no key, the text comes with the second.
TEST_F(KeyboardTest, TextAfterKeysOfNoNameCounts) {
    constexpr uint16_t deadKey = 53;
    // A key of no name answers false, unlike a character key, but it still lets the next text
    // count. Its release, which comes before the text, must not cancel that.
    EXPECT_FALSE(onKeyPress(state, press(KeyName::unknown, {}, 0, deadKey), out));
    onKeyRelease(state, deadKey);
    onKeyPress(state, press(KeyName::unknown, {}, 0, deadKey), out);
    EXPECT_FALSE(hasKeys(out));
    onTextTyped(state, "^", out);
    EXPECT_EQ(drain(out), (std::vector<std::string>{"^"}));
}

// X11 and Wayland type a dead key with a key it cannot combine with as nothing at all: the
// press of that key counts by its own character once the round's events are taken.
TEST_F(KeyboardTest, APressWhoseTextNeverComesCountsByItsOwnCharacter) {
    struct Case {
        const char* what;
        KeyEvent event;
        std::vector<std::string> keys;
    };
    // A Shift press can be rebuilt for a letter, so 'x' becomes "X", but what Shift+1 types
    // depends on the layout, so the bare '1' is used. AltGr characters depend on the layout too,
    // and there the press gives nothing.
    const Case cases[] = {
        {"x", press(KeyName::character, {}, 'x'), {"x"}},
        {"Shift+x", press(KeyName::character, kShift, 'x'), {"X"}},
        {"Shift+1: the unshifted character, all that is known", press(KeyName::character, kShift, '1'), {"1"}},
        {"keypad 7, Num Lock on", press(KeyName::keypad7, kNumLock), {"7"}},
        {"keypad period, Num Lock on", press(KeyName::keypadPeriod, kNumLock), {"."}},
        {"a character beyond Latin-1", press(KeyName::character, {}, U'\u0436'), {"?"}},
        // Presses that count only for their text, or not at all, stay so.
        {"AltGr+x", press(KeyName::character, kAltGr, 'x'), {}},
        {"AltGr+q, Windows", press(KeyName::character, kAltGrWithCtrl, 'q'), {}},
        {"Alt+x", press(KeyName::character, kAlt, 'x'), {}},
        {"Ctrl+1", press(KeyName::character, kCtrl, '1'), {}},
        {"a dead key (a key of no name)", press(KeyName::unknown), {}},
        {"Esc, which gave its own text", press(KeyName::escape), {ch(27)}},
    };
    // The queue is shared by all cases and emptied by drain in each, while the state is new each
    // time, so no press waits over into the next case.
    for (const Case& c : cases) {
        KeyboardState fresh;
        onKeyPress(fresh, c.event, out);
        onEventsTaken(fresh, out);
        onEventsTaken(fresh, out);  // once only
        EXPECT_EQ(drain(out), c.keys) << c.what;
    }
}

// Follows one state through three rounds of events, to show that a press and its text make one key
// whichever comes first.
TEST_F(KeyboardTest, APressWhoseTextCameCountsOnce) {
    onKeyPress(state, press(KeyName::unknown, {}, 0, 53), out);  // ^
    onKeyPress(state, press(KeyName::character, {}, 'e', 8), out);
    onTextTyped(state, "\xC3\xAA", out);  // ê
    // The text event has settled the press of 'e', so nothing is added here. Were that press still
    // waiting, a plain "e" would follow the ê.
    onEventsTaken(state, out);
    onKeyPress(state, press(KeyName::character, {}, 'x', 27), out);
    onEventsTaken(state, out);              // ^ then x: nothing typed, x counts
    onTextTyped(state, "x", out);           // should its text come after all, it is the same key
    onTextTyped(state, "\xC3\xAA", out);  // text of no press (an input method's) still counts
    EXPECT_EQ(drain(out), (std::vector<std::string>{ch(0xEA), "x", ch(0xEA)}));
}

// Two ways a press must not come back as its own character: 'x' is held since before the focus and
// so is never noted as waiting, and 'y' is noted but forgotten when the focus is gained again
// before its round ends.
TEST_F(KeyboardTest, HeldKeysAndFocusLeaveNoPressUntyped) {
    onFocusGained(state);
    markHeldSinceFocus(state, 27);
    onKeyPress(state, press(KeyName::character, {}, 'x', 27), out);
    onEventsTaken(state, out);
    onKeyPress(state, press(KeyName::character, {}, 'y', 28), out);
    onFocusGained(state);
    onEventsTaken(state, out);
    EXPECT_FALSE(hasKeys(out));
}

// An Alt chord with a dead key adds nothing, and asks the window layer to drop the dead key
// its input method may still hold; other presses do not.
TEST_F(KeyboardTest, AnAltChordWithADeadKeyAsksToForgetIt) {
    // The answer of onEventsTaken is the request to forget the dead key. It is given once per
    // chord, so the second call must say false.
    struct Case {
        const char* what;
        KeyEvent event;
        bool forget;
    };
    const Case cases[] = {
        {"Alt+dead key", press(KeyName::unknown, kAlt), true},
        {"Alt+AltGr+dead key", press(KeyName::unknown, kAltAndAltGr), true},
        {"dead key", press(KeyName::unknown), false},
        {"AltGr+dead key", press(KeyName::unknown, kAltGr), false},
        {"Alt+x", press(KeyName::character, kAlt, 'x'), false},
    };
    for (const Case& c : cases) {
        KeyboardState fresh;
        onKeyPress(fresh, c.event, out);
        EXPECT_EQ(onEventsTaken(fresh, out), c.forget) << c.what;
        EXPECT_FALSE(onEventsTaken(fresh, out)) << c.what << ": asked again";
        EXPECT_FALSE(hasKeys(out)) << c.what;
    }
    // Both presses fall in one round. The 'x' must not cancel the request left by the Alt chord,
    // and since no text came for it, the same onEventsTaken call also queues it by its own
    // character.
    onKeyPress(state, press(KeyName::unknown, kAlt, 0, 53), out);  // Alt+^, then x
    onKeyPress(state, press(KeyName::character, {}, 'x', 27), out);
    EXPECT_TRUE(onEventsTaken(state, out));
    EXPECT_EQ(drain(out), (std::vector<std::string>{"x"}));
}

// Auto-repeat is not filtered out: each repeat of a key pressed under the focus adds its code
// again. Switching to full screen is where repeats are ignored.
TEST_F(KeyboardTest, RepeatsAddKeys) {
    KeyEvent down = press(KeyName::escape);
    onKeyPress(state, down, out);
    down.repeat = true;
    onKeyPress(state, down, out);
    onKeyPress(state, down, out);
    EXPECT_EQ(drain(out).size(), 3u);
}

// The mark belongs to physical key 40, so Esc on key 41 counts at once while Enter stays silent.
// Neither the first press nor the repeat clears the mark; the release does.
TEST_F(KeyboardTest, KeyHeldWhenFocusArrivesCountsOnlyAfterItsRelease) {
    onFocusGained(state);
    markHeldSinceFocus(state, 40);
    KeyEvent enter = press(KeyName::enter, {}, 0, 40);
    onKeyPress(state, enter, out);
    enter.repeat = true;
    onKeyPress(state, enter, out);
    onKeyPress(state, press(KeyName::escape, {}, 0, 41), out);  // another key is a keystroke
    EXPECT_EQ(drain(out), (std::vector<std::string>{ch(27)}));
    onKeyRelease(state, 40);
    enter.repeat = false;
    onKeyPress(state, enter, out);
    EXPECT_EQ(drain(out), (std::vector<std::string>{ch(13)}));
}

// Refusing the press is not enough. Its text event would otherwise pass for text with no press and
// be counted, so the refused press must also have the next text dropped.
TEST_F(KeyboardTest, HeldCharacterKeyTypesNothingUntilReleased) {
    onFocusGained(state);
    markHeldSinceFocus(state, 4);
    onKeyPress(state, press(KeyName::character, {}, 'a', 4), out);
    onTextTyped(state, "a", out);
    EXPECT_FALSE(hasKeys(out));
}

// The request waits in the queue like any other key, as the two bytes 0 and 107, the latter being
// the letter k.
TEST_F(KeyboardTest, CloseRequestGivesZeroAndK) {
    onCloseRequest(out);
    EXPECT_EQ(drain(out), (std::vector<std::string>{ext(107)}));
}

// The page: Ctrl's code is of the key's unshifted character, as on the desktop, whatever
// Shift makes the browser's KeyboardEvent.key say.
TEST(WebKeys, CtrlAndCtrlShiftGiveTheDesktopsCodes) {
    struct Case {
        const char* what;
        // In order: the browser's KeyboardEvent.key, its code for the key's position, and the
        // layout's own unshifted character where the browser tells it.
        WebKeyPress press;
        bool shift;
        // A NUL still takes a place in the queue, so Ctrl+Shift+2 expects a list of one key, where
        // Ctrl+Shift+1 expects a list of none.
        std::vector<std::string> keys;
    };
    // For Ctrl+Shift+[ the browser names "{", so the position BracketLeft leads back to '[', which
    // is 91, and 91 & 31 = 27. Without Shift the named key wins over the position: "z" on KeyY
    // gives 26, not the 25 of 'y'. A character told by the layout wins over the position too: "-"
    // on Slash gives 31, where a slash would give nothing.
    const Case cases[] = {
        {"Ctrl+a", {"a", "KeyA", ""}, false, {ch(1)}},
        {"Ctrl+Shift+a", {"A", "KeyA", ""}, true, {ch(1)}},
        {"Ctrl+z on a German layout, where the key is KeyY", {"z", "KeyY", ""}, false, {ch(26)}},
        {"Ctrl+[", {"[", "BracketLeft", ""}, false, {ch(27)}},
        {"Ctrl+Shift+[", {"{", "BracketLeft", ""}, true, {ch(27)}},
        {"Ctrl+Shift+\\", {"|", "Backslash", ""}, true, {ch(28)}},
        {"Ctrl+Shift+]", {"}", "BracketRight", ""}, true, {ch(29)}},
        {"Ctrl+Shift+6", {"^", "Digit6", ""}, true, {ch(30)}},
        {"Ctrl+Shift+-", {"_", "Minus", ""}, true, {ch(31)}},
        {"Ctrl+Shift+2: a NUL, which the demo reads as no key", {"@", "Digit2", ""}, true, {""}},
        {"Ctrl+Shift+1", {"!", "Digit1", ""}, true, {}},
        {"Ctrl+Shift+;", {":", "Semicolon", ""}, true, {}},
        {"Ctrl+Shift+/", {"?", "Slash", ""}, true, {}},
        {"Ctrl+Space", {" ", "Space", ""}, false, {ch(32)}},
        // Where the browser says the layout's own character, that counts (German: - is on Slash).
        {"Ctrl+Shift+- on a German layout", {"_", "Slash", "-"}, true, {ch(31)}},
        {"Ctrl+Shift+6 on a German layout", {"&", "Digit6", "6"}, true, {ch(30)}},
        {"Ctrl+u-umlaut on a German layout", {"\xC3\xBC", "BracketLeft", "\xC3\xBC"}, false, {}},
        {"Ctrl+u-umlaut, the layout unknown: the key as named", {"\xC3\xBC", "BracketLeft", ""}, false, {}},
        {"Ctrl+- on a German layout, the layout unknown", {"-", "Slash", ""}, false, {ch(31)}},
    };
    for (const Case& c : cases) {
        WebKeyboard keyboard;
        KeyQueue out;
        // Ctrl is down in every case and Shift varies. No text event follows, so the code must be
        // queued by the key-down itself.
        onWebKeyDown(keyboard, c.press, {c.shift, true, false, false}, false, out);
        EXPECT_EQ(drain(out), c.keys) << c.what;
    }
}

}  // namespace
}  // namespace swirl
