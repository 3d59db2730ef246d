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

static LRESULT hitTest(HWND window, long x, long y) {
    return SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
}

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
        /* Asked of the window's own hit test, each point a message round trip through Wine's
         * server: so down the middle to the caption, along the caption to the box, then the box's
         * edges, rather than every point of the frame. */
        RECT frame;
        GetWindowRect(window, &frame);
        long middle = (frame.left + frame.right) / 2, caption = -1;
        for (long y = frame.top; y < frame.top + 60 && y < frame.bottom && caption < 0; ++y)
            if (hitTest(window, middle, y) == HTCAPTION) caption = y;
        if (caption < 0) return 1;
        long below = caption;
        while (below + 1 < frame.bottom && hitTest(window, middle, below + 1) == HTCAPTION) ++below;
        caption = (caption + below) / 2;
        long x = frame.right - 1;
        while (x >= frame.left && hitTest(window, x, caption) != HTMAXBUTTON) --x;
        if (x < frame.left) return 1;
        long right = x, left = x, top = caption, bottom = caption;
        while (left > frame.left && hitTest(window, left - 1, caption) == HTMAXBUTTON) --left;
        long across = (left + right) / 2;
        while (top > frame.top && hitTest(window, across, top - 1) == HTMAXBUTTON) --top;
        while (bottom + 1 < frame.bottom && hitTest(window, across, bottom + 1) == HTMAXBUTTON) ++bottom;
        printf("%ld %ld\n", across, (top + bottom) / 2);
        return 0;
    }
    if (strcmp(argv[1], "maximise") == 0) return PostMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0) ? 0 : 1;
    return 2;
}
