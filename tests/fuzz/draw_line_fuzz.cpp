// SPDX-License-Identifier: MIT
// Lines with any coordinates at all (NaN, infinities, huge values, anything the bytes make):
// drawing must end, write nothing outside the page and mark only rows it drew on.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/line.h"

namespace {

bool sameBytes(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace swirl;
    if (size < 4 * sizeof(float) + sizeof(int32_t)) return 0;
    float c[4];
    int32_t colour = 0;
    std::memcpy(c, data, sizeof c);
    std::memcpy(&colour, data + sizeof c, sizeof colour);
    if ((colour & 0xFF) == 0) colour |= 1;  // pixels take the low byte: make every one drawn show

    static Framebuffer frame;
    frame = Framebuffer{};
    drawLineOn(frame, c[0], c[1], c[2], c[3], colour);

    // The palette lies right behind the pixels: a stray write would land there.
    static const Framebuffer untouched{};
    if (!sameBytes(&frame.palette, &untouched.palette, sizeof frame.palette)) std::abort();
    for (int y = 0; y < kScreenHeight; ++y) {
        bool drawn = false;
        for (const uint8_t p : frame.pixels[static_cast<size_t>(y)]) drawn = drawn || p != 0;
        const bool marked = !frame.changedRows.empty() && y >= frame.changedRows.top && y <= frame.changedRows.bottom;
        if (drawn && !marked) std::abort();
    }
    if (!frame.changedRows.empty()) {
        // Every marked row lies between the drawn line's end rows, which are drawn on.
        const auto& top = frame.pixels[static_cast<size_t>(frame.changedRows.top)];
        const auto& bottom = frame.pixels[static_cast<size_t>(frame.changedRows.bottom)];
        bool topDrawn = false, bottomDrawn = false;
        for (size_t x = 0; x < top.size(); ++x) topDrawn = topDrawn || top[x] != 0, bottomDrawn = bottomDrawn || bottom[x] != 0;
        if (!topDrawn || !bottomDrawn) std::abort();
    }
    return 0;
}
