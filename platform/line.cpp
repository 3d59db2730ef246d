// SPDX-License-Identifier: MIT
// Lines on the page: clipped to the screen, then drawn by Bresenham's rule.
#include "platform/line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace swirl {

namespace {

// Turns two float end points into pixels of the page: clipLine rounds them, clipToScreen moves
// outside ends onto the screen's edges or finds nothing left, and drawClippedLine writes the
// pixels and marks their rows as changed. setPixel does not check bounds, so the ends given to
// drawClippedLine must already lie on the page, as clipToScreen's results do.
constexpr int kLeft = 1, kRight = 2, kTop = 4, kBottom = 8;
constexpr int64_t kRightEdge = kScreenWidth - 1;
constexpr int64_t kBottomEdge = kScreenHeight - 1;
// Exact clipping settles in at most four moves; the rounding of each move can add a few.
constexpr int kClipPasses = 12;
// Far beyond any screen, and small enough that no sum below can overflow.
constexpr double kCoordinateLimit = 4611686018427387904.0;  // 2^62

// An end beyond a corner carries two bits: (-5, 250) gives kLeft | kBottom, 9.
int outCode(int64_t x, int64_t y) {
    int code = 0;
    if (x < 0) {
        code |= kLeft;
    } else if (x > kRightEdge) {
        code |= kRight;
    }
    if (y < 0) {
        code |= kTop;
    } else if (y > kBottomEdge) {
        code |= kBottom;
    }
    return code;
}

// Clamps before the cast, because converting a double outside int64_t's range is undefined.
int64_t truncated(double v) { return static_cast<int64_t>(std::clamp(std::trunc(v), -kCoordinateLimit, kCoordinateLimit)); }

// The kit's coordinates arrive as floats holding whole numbers.
std::optional<int64_t> rounded(float v) {
    if (std::isnan(v)) return std::nullopt;
    return static_cast<int64_t>(std::clamp(std::round(double{v}), -2147483648.0, 2147483648.0));
}

void setPixel(Framebuffer& frame, int64_t x, int64_t y, uint8_t colour) {
    frame.pixels[static_cast<size_t>(y)][static_cast<size_t>(x)] = colour;
}

void rasterise(Framebuffer& frame, const LineEnds& l, uint8_t colour) {
    if (l.x1 == l.x2) {
        for (int64_t y = std::min(l.y1, l.y2); y <= std::max(l.y1, l.y2); ++y) setPixel(frame, l.x1, y, colour);
        return;
    }
    if (l.y1 == l.y2) {
        for (int64_t x = std::min(l.x1, l.x2); x <= std::max(l.x1, l.x2); ++x) setPixel(frame, x, l.y1, colour);
        return;
    }
    const int64_t dx = std::llabs(l.x2 - l.x1);
    const int64_t dy = std::llabs(l.y2 - l.y1);
    const int64_t stepX = l.x2 > l.x1 ? 1 : -1;
    const int64_t stepY = l.y2 > l.y1 ? 1 : -1;
    int64_t x = l.x1, y = l.y1;
    if (dx >= dy) {
        // The sign of e decides whether y steps along with x. From (0, 0) to (4, 2) e starts at 0
        // and the pixels are (0, 0), (1, 1), (2, 1), (3, 2), (4, 2); drawn from the other end, the
        // ties fall differently.
        int64_t e = 2 * dy - dx;
        for (int64_t i = 0; i <= dx; ++i) {
            setPixel(frame, x, y, colour);
            if (e >= 0) y += stepY, e -= 2 * dx;  // at e == 0 the minor axis steps
            x += stepX, e += 2 * dy;
        }
    } else {
        int64_t e = 2 * dx - dy;
        for (int64_t i = 0; i <= dy; ++i) {
            setPixel(frame, x, y, colour);
            if (e >= 0) x += stepX, e -= 2 * dy;
            y += stepY, e += 2 * dx;
        }
    }
}

}  // namespace

std::optional<LineEnds> clipToScreen(LineEnds l) {
    for (int pass = 0; pass < kClipPasses; ++pass) {
        int code1 = outCode(l.x1, l.y1);
        const int code2 = outCode(l.x2, l.y2);
        if (code1 == 0 && code2 == 0) return l;
        // A shared bit puts both ends beyond the same edge, so no part of the line can show.
        if ((code1 & code2) != 0) return std::nullopt;
        // The code below moves only the first end, so an outside second end is swapped into its
        // place; the result keeps that order.
        if (code1 == 0) {
            std::swap(l.x1, l.x2);
            std::swap(l.y1, l.y2);
            code1 = code2;
        }
        // Differences in floating point: the end points may be far apart.
        const double m = l.x1 == l.x2 ? 1.0 : (double(l.y2) - double(l.y1)) / (double(l.x2) - double(l.x1));
        if (code1 & (kLeft | kRight)) {
            const int64_t edge = (code1 & kLeft) ? 0 : kRightEdge;
            // From (-4, 10) to (4, 13) the slope is 0.375, so y at the left edge is 11.5, cut to
            // 11.
            l.y1 = truncated(double(l.y1) + m * (double(edge) - double(l.x1)));
            l.x1 = edge;
        } else {
            const int64_t edge = (code1 & kTop) ? 0 : kBottomEdge;
            // m is not zero here: a level line above or below the screen has the same bit at both
            // ends and was rejected earlier.
            if (l.x1 != l.x2) l.x1 = truncated(double(l.x1) + (double(edge) - double(l.y1)) / m);
            l.y1 = edge;
        }
    }
    return std::nullopt;
}

std::optional<LineEnds> clipLine(float x1, float y1, float x2, float y2) {
    const auto rx1 = rounded(x1), ry1 = rounded(y1), rx2 = rounded(x2), ry2 = rounded(y2);
    if (!rx1 || !ry1 || !rx2 || !ry2) return std::nullopt;
    return clipToScreen({*rx1, *ry1, *rx2, *ry2});
}

void drawClippedLine(Framebuffer& frame, const LineEnds& line, int32_t colour) {
    // Only the low eight bits of the colour count: 257 draws as index 1.
    rasterise(frame, line, static_cast<uint8_t>(colour));
    markRowsChanged(frame, static_cast<int>(std::min(line.y1, line.y2)), static_cast<int>(std::max(line.y1, line.y2)));
}

void drawLineOn(Framebuffer& frame, float x1, float y1, float x2, float y2, int32_t colour) {
    if (const auto line = clipLine(x1, y1, x2, y2)) drawClippedLine(frame, *line, colour);
}

}  // namespace swirl
