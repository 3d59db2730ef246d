// SPDX-License-Identifier: MIT
#pragma once
// Solid lines on the page: Cohen–Sutherland clipping to the whole screen, then Bresenham
// with both end points drawn. The picture depends on these exact pixels at every edge.

#include <cstdint>
#include <optional>

#include "platform/framebuffer.h"

namespace swirl {

struct LineEnds {
    int64_t x1, y1, x2, y2;
    friend bool operator==(const LineEnds&, const LineEnds&) = default;
};

// The end points after clipping, or nothing when no part of the line is to be drawn.
// Gives up (nothing) if the clipping does not settle on the screen within a few passes.
std::optional<LineEnds> clipToScreen(LineEnds line);

// Rounds the kit's float coordinates (halves away from zero) and clips; nothing for NaN.
std::optional<LineEnds> clipLine(float x1, float y1, float x2, float y2);

// Sets the pixels of a line that lies on the screen in colour's low 8 bits and marks the
// rows from its smallest to its largest y changed.
void drawClippedLine(Framebuffer& frame, const LineEnds& line, int32_t colour);

void drawLineOn(Framebuffer& frame, float x1, float y1, float x2, float y2, int32_t colour);

}  // namespace swirl
