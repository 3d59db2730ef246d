// SPDX-License-Identifier: MIT
// A stand-in for the screen saver dialog's preview, for the Wine tests: a borderless window of
// the size given, whose handle it prints; a line on standard input destroys the window, and the
// end of standard input ends the program. Usage: preview_host WIDTH HEIGHT
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

static HWND preview;

static LRESULT CALLBACK previewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) preview = NULL;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Reads standard input on a thread of its own while the window's thread runs its messages.
static DWORD WINAPI readCommands(LPVOID window) {
    char line[64];
    if (fgets(line, sizeof line, stdin) != NULL) PostMessageW((HWND)window, WM_CLOSE, 0, 0);
    while (fgets(line, sizeof line, stdin) != NULL) {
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
    preview = CreateWindowExW(0, L"preview-host", L"preview host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                              height, NULL, NULL, windowClass.hInstance, NULL);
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
