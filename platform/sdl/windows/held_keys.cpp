// SPDX-License-Identifier: MIT
// Held keys on Windows. A key already down when the window gets the keyboard reaches it as an
// auto-repeat WM_KEYDOWN whose "previous key state" bit is set, though this window never saw
// the key go down; SDL takes it for a fresh press. SDL queues each raw message as a system event
// just before the events it makes of it, so the message marks its SDL key press.
// (Asking GetAsyncKeyState at WM_SETFOCUS instead races the focus: under Wine the message
// arrives after presses made once the focus had come, which were then taken for held keys.)
// Windows reports AltGr as right Alt with left Ctrl (see windows_system.cpp); Wine, on a layout
// whose AltGr is X's ISO_Level3_Shift, as a key of no Windows meaning that it names by that symbol.

#include "platform/sdl/windows/windows_parts.h"

namespace swirl {

namespace {
bool isWinesAltGr(LPARAM keyData) {
    wchar_t name[32] = {};
    if (GetKeyNameTextW(static_cast<LONG>(keyData), name, 32) <= 0) return false;
    return lstrcmpW(name, L"ISO_Level3_Shift") == 0 || lstrcmpW(name, L"Mode_switch") == 0;
}
}  // namespace

WindowsPress takePress(WindowsKeys& watch) {
    const WindowsPress press = watch.next;
    watch.next = {};
    return press;
}

void startHeldKeys(WindowsKeys& watch) {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    watch = {};
    watch.watching = true;
}

void onKeyMessage(WindowsKeys& watch, const SDL_SysWMmsg& message) {
    if (!watch.watching) return;
    const size_t key = message.msg.win.wParam & 0xFF;  // the virtual key
    const bool wasDown = (message.msg.win.lParam & (LPARAM{1} << 30)) != 0;
    switch (message.msg.win.msg) {
        case WM_SETFOCUS: watch.down.reset(); break;  // presses seen before belong to the last focus
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            watch.next.held = wasDown && !watch.down[key];
            watch.next.isAltGrKey = isWinesAltGr(message.msg.win.lParam);
            watch.down.set(key);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP: watch.down.reset(key); break;
        default: break;
    }
}

}  // namespace swirl
