// SPDX-License-Identifier: MIT
// A Windows saver's preview: a child window of the kit's own inside the window it was given,
// kept to that window's size, until that window goes away.
#include "platform/sdl/windows/windows_parts.h"

namespace swirl {

namespace {

constexpr wchar_t kPreviewClass[] = L"swirl-preview";

HWND handleOf(uint64_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

SIZE clientSize(HWND window) {
    RECT area{};
    GetClientRect(window, &area);
    return {area.right - area.left, area.bottom - area.top};
}

bool registerPreviewClass() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kPreviewClass;
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

SDL_Window* openForeignWindow(ForeignWindow& target) {
    if (target.target.kind != TargetKind::childWindow) {
        SDL_SetError("drawing into a given or root window is for X11");
        return nullptr;
    }
    const HWND parent = handleOf(target.target.window);
    if (!IsWindow(parent)) {
        SDL_SetError("there is no window %llu to show the preview in", static_cast<unsigned long long>(target.target.window));
        return nullptr;
    }
    if (!registerPreviewClass()) {
        SDL_SetError("cannot register the preview's window class");
        return nullptr;
    }
    const SIZE size = clientSize(parent);
    // Disabled: clicks and keys go to the dialog the preview sits in.
    const HWND child = CreateWindowExW(0, kPreviewClass, L"swirl", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0, size.cx,
                                       size.cy, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (child == nullptr) {
        SDL_SetError("cannot make the preview window (error %lu)", GetLastError());
        return nullptr;
    }
    target.drawnInto = reinterpret_cast<uintptr_t>(child);
    SDL_Window* window = SDL_CreateWindowFrom(child);
    if (window == nullptr) DestroyWindow(child);
    return window;
}

// Looked at every round of events: the dialog may close or resize the preview at any time.
bool foreignWindowLost(ForeignWindow& target) {
    const HWND parent = handleOf(target.target.window), child = handleOf(target.drawnInto);
    if (!IsWindow(parent) || !IsWindow(child)) return true;
    const SIZE want = clientSize(parent), have = clientSize(child);
    if (want.cx != have.cx || want.cy != have.cy) MoveWindow(child, 0, 0, want.cx, want.cy, TRUE);
    return false;
}

void closeForeignWindow(ForeignWindow& target) {
    const HWND child = handleOf(target.drawnInto);
    if (IsWindow(child)) DestroyWindow(child);
}

}  // namespace swirl
