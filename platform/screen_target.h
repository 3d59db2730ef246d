// SPDX-License-Identifier: MIT
#pragma once
// Where the desktop kit shows the page and what ends it there, told before openScreen: the
// demo's own window by default; a screen saver's given window, root window or full screen.

#include <cstdint>

namespace swirl {

enum class TargetKind {
    ownWindow,    // a window of the kit's own, as the demo has
    givenWindow,  // an existing window, drawn into as it is (an X11 saver daemon's)
    rootWindow,   // the screen's root window (X11)
    childWindow,  // a child of the given window, kept to its size (a Windows saver's preview)
    fullScreen,   // a full-screen window of the kit's own (a Windows saver at work)
};

enum class InputRule {
    demoKeys,     // keys reach pollKey, Alt+Enter switches full screen: the demo's rules
    ignored,      // no key or pointer is read: whoever started the program ends it
    anyInputEnds  // a key, a button or the pointer moved a few pixels is a close request
};

struct ScreenTarget {
    TargetKind kind = TargetKind::ownWindow;
    uint64_t window = 0;  // givenWindow, childWindow: an X window id or a Windows HWND
    InputRule input = InputRule::demoKeys;
    friend bool operator==(const ScreenTarget&, const ScreenTarget&) = default;
};

// Takes effect at the next openScreen; the desktop kit keeps it with the rest of its state.
void setScreenTarget(const ScreenTarget& target);

}  // namespace swirl
