// SPDX-License-Identifier: MIT
// Nearest-neighbour painting of the page into device pixels (see shm_painter.h).
#include "platform/wayland/shm_painter.h"

#include <algorithm>
#include <cstring>

namespace swirl {

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// The first device pixel whose screen pixel is at or past `screen`, along a side of `length`
// device pixels showing `pixels` screen pixels.
int firstDevicePixel(int screen, int length, int pixels) {
    return static_cast<int>((int64_t{screen} * length + pixels - 1) / pixels);
}

// Device rectangle [x0, x1) × [y0, y1) of the picture, clipped to the buffer, painted row by row:
// rows that show the same screen row are copies of the first.
void paintSpan(XrgbBuffer buffer, const PictureLayout& layout, const PageRows& page, const XrgbPalette& colours,
               int x0, int x1, int y0, int y1) {
    x0 = std::max(x0, -layout.left);
    y0 = std::max(y0, -layout.top);
    x1 = std::min(x1, buffer.width - layout.left);
    y1 = std::min(y1, buffer.height - layout.top);
    if (x0 >= x1 || y0 >= y1) return;
    const uint32_t* painted = nullptr;
    int paintedRow = -1;
    for (int y = y0; y < y1; ++y) {
        const int row = static_cast<int>(int64_t{y} * kScreenHeight / layout.height);
        uint32_t* out = buffer.pixels + size_t(layout.top + y) * size_t(buffer.width) + size_t(layout.left + x0);
        if (row == paintedRow) {
            std::memcpy(out, painted, size_t(x1 - x0) * sizeof(uint32_t));
            continue;
        }
        const auto& indices = page[static_cast<size_t>(row)];
        uint32_t* pixel = out;
        if (layout.width == kScreenWidth) {
            for (int x = x0; x < x1; ++x) *pixel++ = colours[indices[static_cast<size_t>(x)]];
        } else if (layout.width % kScreenWidth == 0) {
            // A whole factor: runs of `factor` device pixels, the first and last cut by the span.
            const int factor = layout.width / kScreenWidth;
            for (int x = x0; x < x1;) {
                const int column = x / factor;
                const int runEnd = std::min(x1, (column + 1) * factor);
                pixel = std::fill_n(pixel, runEnd - x, colours[indices[static_cast<size_t>(column)]]);
                x = runEnd;
            }
        } else {
            // One run for each screen pixel: a division per screen pixel, not per device pixel.
            for (int x = x0; x < x1;) {
                const int column = static_cast<int>(int64_t{x} * kScreenWidth / layout.width);
                const int runEnd = std::min(x1, firstDevicePixel(column + 1, layout.width, kScreenWidth));
                pixel = std::fill_n(pixel, runEnd - x, colours[indices[static_cast<size_t>(column)]]);
                x = runEnd;
            }
        }
        painted = out;
        paintedRow = row;
    }
}

}  // namespace

XrgbPalette xrgbColours(const Palette& palette) {
    XrgbPalette colours{};
    for (size_t i = 0; i < palette.size(); ++i)
        colours[i] = kOpaqueBlack | uint32_t{palette[i].red} << 16 | uint32_t{palette[i].green} << 8 | palette[i].blue;
    return colours;
}

void paintAll(XrgbBuffer buffer, const PictureLayout& layout, const PageRows& page, const XrgbPalette& colours) {
    std::fill(buffer.pixels, buffer.pixels + size_t(buffer.width) * size_t(buffer.height), kOpaqueBlack);
    paintSpan(buffer, layout, page, colours, 0, layout.width, 0, layout.height);
}

void paintDamage(XrgbBuffer buffer, const PictureLayout& layout, const PageRows& page, const XrgbPalette& colours,
                 const Damage& damage, Damage& covered) {
    covered.count = 0;
    for (int i = 0; i < damage.count; ++i) {
        const PixelRect& rect = damage.rects[static_cast<size_t>(i)];
        const int x0 = firstDevicePixel(rect.left, layout.width, kScreenWidth);
        const int x1 = firstDevicePixel(rect.left + rect.width, layout.width, kScreenWidth);
        const int y0 = firstDevicePixel(rect.top, layout.height, kScreenHeight);
        const int y1 = firstDevicePixel(rect.top + rect.height, layout.height, kScreenHeight);
        paintSpan(buffer, layout, page, colours, x0, x1, y0, y1);
        // int16 sides hold any output's (32767 device pixels).
        PixelRect& device = covered.rects[static_cast<size_t>(covered.count++)];
        const int left = std::clamp(layout.left + x0, 0, buffer.width), top = std::clamp(layout.top + y0, 0, buffer.height);
        const int right = std::clamp(layout.left + x1, 0, buffer.width), bottom = std::clamp(layout.top + y1, 0, buffer.height);
        device = {static_cast<int16_t>(std::min(left, 32767)), static_cast<int16_t>(std::min(top, 32767)),
                  static_cast<int16_t>(std::min(right - left, 32767)), static_cast<int16_t>(std::min(bottom - top, 32767))};
    }
}

}  // namespace swirl
