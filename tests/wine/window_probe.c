/* SPDX-License-Identifier: MIT */
/* For the Wine tests, built for Windows by the case that uses it: finds the top-level window
 * titled TITLE (waiting up to 5 s for it) and
 *   window_probe style TITLE      prints "style=HEX client=WIDTHxHEIGHT"
 *   window_probe maximise TITLE   sends it WM_SYSCOMMAND SC_MAXIMIZE, as its maximise box does
 *   window_probe button TITLE     prints "X Y", the middle of its maximise box on the screen, or
 *                                 fails when the window has none */
#include <windows.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    HWND window = NULL;
    for (int i = 0; i < 100 && (window = FindWindowA(NULL, argv[2])) == NULL; ++i) Sleep(50);
    if (window == NULL) {
        fprintf(stderr, "no window titled %s\n", argv[2]);
        return 1;
    }
    if (strcmp(argv[1], "style") == 0) {
        RECT client;
        GetClientRect(window, &client);
        printf("style=%lx client=%ldx%ld\n", (unsigned long)GetWindowLongA(window, GWL_STYLE), client.right - client.left,
               client.bottom - client.top);
        return 0;
    }
    if (strcmp(argv[1], "button") == 0) {
        RECT frame;
        GetWindowRect(window, &frame);
        /* The points of the box, as the window's own hit test tells them. */
        long left = -1, right = -1, top = -1, bottom = -1;
        for (long y = frame.top; y < frame.top + 60 && y < frame.bottom; ++y) {
            for (long x = frame.left; x < frame.right; ++x) {
                if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) != HTMAXBUTTON) continue;
                if (left < 0 || x < left) left = x;
                if (x > right) right = x;
                if (top < 0) top = y;
                bottom = y;
            }
        }
        if (left < 0) return 1;
        printf("%ld %ld\n", (left + right) / 2, (top + bottom) / 2);
        return 0;
    }
    if (strcmp(argv[1], "maximise") == 0) return PostMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0) ? 0 : 1;
    return 2;
}
