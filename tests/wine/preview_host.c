// SPDX-License-Identifier: MIT
// A stand-in for the screen saver dialog's preview, for the Wine tests: a borderless window of the
// size given, whose handle it prints. Commands on standard input, one a line: "children" prints
// how many child windows of other processes it holds and the first one's size ("1 200x120"),
// "resize W H" resizes it, "destroy" destroys it; the end of input ends the program.
// Usage: preview_host WIDTH HEIGHT
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct Children {
    int count;
    RECT first;
};

static BOOL CALLBACK countChild(HWND child, LPARAM found) {
    struct Children* children = (struct Children*)found;
    DWORD owner = 0;
    GetWindowThreadProcessId(child, &owner);
    if (owner == GetCurrentProcessId()) return TRUE;
    if (children->count++ == 0) GetClientRect(child, &children->first);
    return TRUE;
}

// Runs on the window's own thread, as the window's messages do.
static LRESULT CALLBACK previewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        struct Children children = {0, {0, 0, 0, 0}};
        EnumChildWindows(window, countChild, (LPARAM)&children);
        printf("%d %ldx%ld\n", children.count, children.first.right, children.first.bottom);
        fflush(stdout);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

static DWORD WINAPI readCommands(LPVOID window) {
    char line[64];
    int width = 0, height = 0;
    while (fgets(line, sizeof line, stdin) != NULL) {
        if (strncmp(line, "children", 8) == 0) {
            PostMessageW((HWND)window, WM_APP, 0, 0);
        } else if (sscanf(line, "resize %d %d", &width, &height) == 2) {
            SetWindowPos((HWND)window, NULL, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_ASYNCWINDOWPOS);
        } else if (strncmp(line, "destroy", 7) == 0) {
            PostMessageW((HWND)window, WM_CLOSE, 0, 0);  // DefWindowProc destroys it
        }
    }
    ExitProcess(0);
}

int main(int argc, char** argv) {
    const int width = argc > 2 ? atoi(argv[1]) : 152, height = argc > 2 ? atoi(argv[2]) : 112;
    WNDCLASSW windowClass = {0};
    windowClass.lpfnWndProc = previewProc;
    windowClass.hInstance = GetModuleHandleW(NULL);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = L"preview-host";
    RegisterClassW(&windowClass);
    HWND preview = CreateWindowExW(0, L"preview-host", L"preview host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                   width, height, NULL, NULL, windowClass.hInstance, NULL);
    if (preview == NULL) return 1;
    printf("%llu\n", (unsigned long long)(UINT_PTR)preview);
    fflush(stdout);
    CreateThread(NULL, 0, readCommands, preview, 0, NULL);
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
