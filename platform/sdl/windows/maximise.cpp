// SPDX-License-Identifier: MIT
// A maximise box without a sizing frame (WS_MAXIMIZEBOX without WS_THICKFRAME): Windows then
// offers the button, the window menu's Maximize and the double-click on the title bar, and
// SDL reports their use as the window maximised, which the kit takes as the switch to full screen.
#include "platform/sdl/windows/windows_parts.h"

namespace swirl {

void offerMaximiseBox(HWND handle) {
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
    if ((style & WS_CAPTION) != WS_CAPTION || (style & WS_MAXIMIZEBOX) != 0) return;  // full screen, or done
    SetWindowLongPtrW(handle, GWL_STYLE, style | WS_MAXIMIZEBOX);
    SetWindowPos(handle, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace swirl
