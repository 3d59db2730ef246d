// SPDX-License-Identifier: MIT
// The kit in a web page. There is no window thread: the page's own event loop refreshes the
// canvas every 10 ms and delivers keys while the demo sleeps in pauseMs, so nothing here is
// touched by two threads. The page calls the exports below; the demo calls the kit's six
// operations as on the desktop.

#include <emscripten.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/framebuffer.h"
#include "platform/key_queue.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/palette.h"
#include "platform/screen.h"
#include "platform/shown_page.h"
#include "platform/web/web_keys.h"

namespace swirl {

namespace {

struct WebKit {
    bool open = false;
    Framebuffer frame;
    KeyQueue keys;
    WebKeyboard keyboard;
    std::array<uint32_t, kScreenWidth * kScreenHeight> rgba{};  // what the canvas shows, in RGBA
    ShownPage shown;                                             // ... and as the page it came from
    bool redrawAll = true;
    double cycles = 0, pausedMs = 0;
};

WebKit& kit() {
    static WebKit instance;
    return instance;
}

EM_JS(void, tellPageStarted, (), { swirlPage.started(); });
EM_JS(void, tellPageEnded, (), { swirlPage.ended(); });

}  // namespace

bool openScreen() {
    WebKit& k = kit();
    k.frame = freshFramebuffer();
    k.redrawAll = true;
    k.keys = {};
    k.open = true;
    std::atexit(closeScreen);
    tellPageStarted();
    return true;
}

void closeScreen() {
    if (!kit().open) return;
    kit().open = false;
    tellPageEnded();  // the page shows the last picture and says the demo ended
}

KeyText pollKey() { return kit().open ? popKey(kit().keys) : KeyText{}; }

void pauseMs(int32_t milliseconds) {
    const double start = emscripten_get_now();
    emscripten_sleep(static_cast<unsigned>(milliseconds > 0 ? milliseconds : 0));  // the page runs meanwhile
    kit().pausedMs += emscripten_get_now() - start;
    kit().cycles += 1;
}

void setPaletteEntry(int32_t index, uint32_t packedColour) {
    if (kit().open) setPaletteEntryOn(kit().frame, index, packedColour);
}

void drawLine(float x1, float y1, float x2, float y2, int32_t colour) {
    if (kit().open) drawLineOn(kit().frame, x1, y1, x2, y2, colour);
}

}  // namespace swirl

using namespace swirl;

extern "C" {

// Brings the RGBA picture up to date where a pixel's colour changed and says how many
// rectangles of it (swirl_damage) the canvas must take: 0 when nothing changed.
EMSCRIPTEN_KEEPALIVE int swirl_refresh() {
    WebKit& k = kit();
    const RowBand band = k.frame.changedRows;
    k.frame.changedRows = {};
    k.frame.paletteChanged = false;
    showLatest(k.shown, k.frame.pixels, k.frame.palette, band, k.redrawAll);
    k.redrawAll = false;
    const Damage& damage = k.shown.damage;
    if (damage.count > 0) {
        std::array<uint32_t, kPaletteSize> colours;
        for (size_t i = 0; i < kPaletteSize; ++i) {
            const Rgb c = k.frame.palette[i];
            colours[i] = 0xFF000000u | uint32_t{c.blue} << 16 | uint32_t{c.green} << 8 | c.red;
        }
        for (int i = 0; i < damage.count; ++i) {
            const PixelRect r = damage.rects[static_cast<size_t>(i)];
            for (int y = r.top; y < r.top + r.height; ++y) {
                const auto& source = k.frame.pixels[static_cast<size_t>(y)];
                uint32_t* out = &k.rgba[static_cast<size_t>(y * kScreenWidth)];
                for (int x = r.left; x < r.left + r.width; ++x) out[x] = colours[source[static_cast<size_t>(x)]];
            }
        }
    }
    return damage.count;
}

// The rectangles of the last refresh: left, top, width, height, 16 bits each.
EMSCRIPTEN_KEEPALIVE const int16_t* swirl_damage() { return &kit().shown.damage.rects[0].left; }

EMSCRIPTEN_KEEPALIVE uint32_t* swirl_pixels() { return kit().rgba.data(); }

// A keydown: bit 0 when the demo takes the key, so the page keeps the browser's own use of
// it; bit 1 when the key switches between the page and full screen.
EMSCRIPTEN_KEEPALIVE int swirl_key_down(const char* key, const char* code, const char* unshifted, int shift, int ctrl, int alt,
                                        int altGraph, int repeat) {
    const WebModifiers modifiers{shift != 0, ctrl != 0, alt != 0, altGraph != 0};
    const WebKeyAnswer answer = onWebKeyDown(kit().keyboard, {key, code, unshifted}, modifiers, repeat != 0, kit().keys);
    return (answer.taken ? 1 : 0) | (answer.switchesFullScreen ? 2 : 0);
}

EMSCRIPTEN_KEEPALIVE void swirl_key_up(const char* code) { onWebKeyUp(kit().keyboard, code); }

EMSCRIPTEN_KEEPALIVE void swirl_close_request() { onCloseRequest(kit().keys); }

EMSCRIPTEN_KEEPALIVE void swirl_focus_lost() { onWebFocusLost(kit().keyboard); }

// For the benchmarks: cycles run so far and the time spent in their pauses.
EMSCRIPTEN_KEEPALIVE double swirl_cycles() { return kit().cycles; }
EMSCRIPTEN_KEEPALIVE double swirl_paused_ms() { return kit().pausedMs; }

}  // extern "C"
