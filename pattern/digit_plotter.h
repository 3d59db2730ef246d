// SPDX-License-Identifier: MIT
#pragma once
// Turns digits into tiny line segments: five channels take the digits in turn; channels
// 0..3 move positions and extents, channel 4 moves the ink and draws a mirrored pair.

#include <cstdint>
#include <string_view>

namespace swirl {

struct DigitPlotter {
    int16_t channel;
    int16_t colA;
    int16_t rowA;
    int16_t rowB;
    int16_t colB;
    int16_t spanX;
    int16_t spanY;
    int16_t ink;
};

namespace detail {
inline int16_t addMod(int16_t d, int16_t field, int16_t modulus) {
    return static_cast<int16_t>(static_cast<int16_t>(d + field) % modulus);
}
inline int16_t sum(int16_t a, int16_t b) { return static_cast<int16_t>(a + b); }
}  // namespace detail

// drawLine(x1, y1, x2, y2, colour) receives 16-bit coordinates that may lie off the screen.
template <class DrawLine>
void feedDigit(DigitPlotter& p, int16_t d, int16_t offsetA, int16_t offsetB, DrawLine&& drawLine) {
    using detail::addMod;
    using detail::sum;
    switch (p.channel) {
        case 0:
            p.colA = addMod(d, p.colA, 320);
            p.rowA = addMod(d, p.rowA, 200);
            break;
        case 1:
            p.rowB = addMod(d, p.rowB, 200);
            p.colB = addMod(d, p.colB, 320);
            break;
        case 2: p.spanX = addMod(d, p.spanX, 3); break;
        case 3: p.spanY = addMod(d, p.spanY, 3); break;
        case 4: {
            p.ink = addMod(d, p.ink, 64);
            // The two segments swap offsets and accumulators: mirror images across x = y.
            const int16_t x1 = sum(offsetA, p.colA);
            const int16_t y1 = sum(offsetB, p.rowB);
            drawLine(x1, y1, sum(x1, p.spanX), sum(y1, p.spanY), p.ink);
            const int16_t x2 = sum(offsetB, p.colB);
            const int16_t y2 = sum(offsetA, p.rowA);
            drawLine(x2, y2, sum(x2, p.spanX), sum(y2, p.spanY), p.ink);
            break;
        }
        default: break;
    }
    p.channel = addMod(1, p.channel, 5);
}

template <class DrawLine>
void plotDigits(DigitPlotter& p, std::string_view digitText, int16_t offsetA, int16_t offsetB, DrawLine&& drawLine) {
    for (const char c : digitText) {
        // Read as a decimal number: anything but 0..9 counts as 0.
        const auto d = static_cast<int16_t>(c >= '0' && c <= '9' ? c - '0' : 0);
        feedDigit(p, d, offsetA, offsetB, drawLine);
    }
}

}  // namespace swirl
