// SPDX-License-Identifier: MIT
// The picture laid out in a window of any size, and its rows averaged down for small windows.
#include "platform/picture_fit.h"

#include <algorithm>

namespace swirl {

namespace {
// Places the picture in a window and averages screen pixels when it has to shrink. fitPicture sets
// either enlarge or reduce and leaves the other at 1; given that reduce, reducedRow writes one row
// of fit.width colours per call.
int ceilDiv(int a, int b) { return (a + b - 1) / b; }
}  // namespace

PictureFit fitPicture(int windowWidth, int windowHeight) {
    const int width = std::max(windowWidth, 1), height = std::max(windowHeight, 1);
    PictureFit fit;
    if (width >= kScreenWidth && height >= kScreenHeight) {
        fit.enlarge = std::min(width / kScreenWidth, height / kScreenHeight);
        fit.width = kScreenWidth * fit.enlarge;
        fit.height = kScreenHeight * fit.enlarge;
    } else {
        // The tighter axis decides: a 200 × 150 window needs 2 for both width and height, giving
        // 160 × 100.
        fit.reduce = std::max(ceilDiv(kScreenWidth, width), ceilDiv(kScreenHeight, height));
        // Rounding up keeps the partial block at the edge: reduce 3 gives 107 × 67.
        fit.width = ceilDiv(kScreenWidth, fit.reduce);
        fit.height = ceilDiv(kScreenHeight, fit.reduce);
    }
    fit.left = (width - fit.width) / 2;
    fit.top = (height - fit.height) / 2;
    return fit;
}

void reducedRow(const PageRows& page, const Palette& palette, int reduce, int row, Rgb* out) {
    const int top = row * reduce, bottom = std::min(top + reduce, kScreenHeight);
    // Nothing is written to out for these; a reduce of 0 would also keep the loop below from
    // advancing.
    if (reduce < 1 || row < 0 || top >= kScreenHeight) return;
    for (int left = 0; left < kScreenWidth; left += reduce) {
        const int right = std::min(left + reduce, kScreenWidth);
        uint32_t red = 0, green = 0, blue = 0;
        for (int y = top; y < bottom; ++y) {
            const auto& indices = page[static_cast<size_t>(y)];
            for (int x = left; x < right; ++x) {
                const Rgb c = palette[indices[static_cast<size_t>(x)]];
                red += c.red;
                green += c.green;
                blue += c.blue;
            }
        }
        // Blocks cut at the edge hold fewer pixels: at reduce 3 the last column is 2 wide, so a
        // full-height block there divides by 6, not 9.
        const auto count = static_cast<uint32_t>((bottom - top) * (right - left));
        const auto mean = [count](uint32_t sum) { return static_cast<uint8_t>((sum + count / 2) / count); };
        *out++ = {mean(red), mean(green), mean(blue)};
    }
}

}  // namespace swirl
