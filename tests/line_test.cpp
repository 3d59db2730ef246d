// SPDX-License-Identifier: MIT
// Lines: every pixel of drawn and clipped lines, rule by rule, both ways round.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/line.h"

namespace swirl {

// GoogleTest finds this printer by argument-dependent lookup, so it stands in swirl itself: inside
// the unnamed namespace below, that lookup would not see it. It lets a failed comparison of
// clipped ends show coordinates.
void PrintTo(const LineEnds& line, std::ostream* out) { *out << "(" << line.x1 << ", " << line.y1 << ") to (" << line.x2 << ", " << line.y2 << ")"; }

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Collects the coordinates of every non-zero pixel, so equality ignores the order of drawing. A
// line drawn in colour 0 leaves no trace here; tests that use this need a non-zero colour and a
// frame that starts out all zero.
Pixels setPixels(const Framebuffer& frame) {
    Pixels pixels;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (frame.pixels[static_cast<size_t>(y)][static_cast<size_t>(x)] != 0) pixels.insert({x, y});
    return pixels;
}

// Pairs sort by x first, so the smallest element of a Pixels set is its leftmost pixel. Comparing
// y alone lets min_element and max_element find the top and bottom rows instead.
bool byRow(const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.second < b.second; }

// Keeps what was drawn beside what the frame reports as changed, so a test can hold one against
// the other.
struct Drawn {
    Pixels pixels;
    RowBand rows;
};

// Each call draws on its own frame, so neither pixels nor changed rows carry over between cases.
// The default colour matters only in being non-zero, which setPixels needs.
Drawn draw(float x1, float y1, float x2, float y2, int32_t colour = 7) {
    Framebuffer frame;
    drawLineOn(frame, x1, y1, x2, y2, colour);
    return {setPixels(frame), frame.changedRows};
}

Pixels wholeRow(int y) {
    Pixels pixels;
    for (int x = 0; x < kScreenWidth; ++x) pixels.insert({x, y});
    return pixels;
}

Pixels wholeColumn(int x) {
    Pixels pixels;
    for (int y = 0; y < kScreenHeight; ++y) pixels.insert({x, y});
    return pixels;
}

TEST(DrawLine, ClippingAtTheEdges) {
    struct Case {
        float x1, y1, x2, y2;
        Pixels pixels;
    };
    // Worked out by hand. In the second case (320, 101) moves left to x = 319, where y is 100.5
    // and truncates to 100, so both pixels lie in row 100. In the first, the end at y = -1 moves
    // down to y = 0 and lands on x = 262, the other end, leaving one pixel.
    const Case cases[] = {
        {260, -1, 262, 0, {{262, 0}}},
        {318, 100, 320, 101, {{318, 100}, {319, 100}}},
        {-1, 179, 0, 181, {{0, 181}}},
        {319, 44, 321, 45, {{319, 44}}},
        {208, -2, 210, -1, {}},
        {-2, 44, -2, 44, {}},
        {-5, 10, 400, 10, wholeRow(10)},
        {100, -50, 100, 250, wholeColumn(100)},
        {330, 205, 330, 205, {}},
    };
    for (const Case& c : cases) {
        const Pixels& expected = c.pixels;
        const Drawn drawn = draw(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(drawn.pixels, expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        // A line with nothing on the screen must not mark rows as changed either.
        if (expected.empty()) {
            EXPECT_TRUE(drawn.rows.empty());
        }
    }
}

// Each row pins one clipping rule with a short line whose pixels change if that rule does;
// each line is also given the other way round, which must clip the same outside end first.
TEST(DrawLine, EachClippingRuleShowsInThePixels) {
    struct Case {
        const char* rule;
        float x1, y1, x2, y2;
        Pixels pixels;
    };
    // Most rows trace by hand. For the slope rule, (-1, 202) to (1, 199) first moves to x = 0,
    // where y = 200.5 truncates to 200. From (0, 200) the move up to y = 199 reaches x = 1, so
    // only (1, 199) is left; the slope of the line as given would have stopped at x = 0 and set
    // two pixels.
    const Case cases[] = {
        {"the outside end point is exchanged to come first, so the line runs from the edge", 2, 3, -1, 2, {{0, 2}, {1, 3}, {2, 3}}},
        {"the outside end point already first", -1, 2, 2, 3, {{0, 2}, {1, 3}, {2, 3}}},
        {"top-left corner: the left edge is tried before the top", -1, -1, 1, 0, {{0, 0}, {1, 0}}},
        {"top-left corner, inside end first", 1, 0, -1, -1, {{0, 0}, {1, 0}}},
        {"top-right corner: the right edge before the top", 320, -1, 318, 0, {{318, 0}, {319, 0}}},
        {"top-right corner, inside end first", 318, 0, 320, -1, {{318, 0}, {319, 0}}},
        {"bottom-left corner: the left edge before the bottom", -1, 200, 1, 199, {{0, 199}, {1, 199}}},
        {"bottom-left corner, inside end first", 1, 199, -1, 200, {{0, 199}, {1, 199}}},
        {"bottom-right corner: the right edge before the bottom", 320, 200, 318, 199, {{318, 199}, {319, 199}}},
        {"bottom-right corner, inside end first", 318, 199, 320, 200, {{318, 199}, {319, 199}}},
        {"a move onto the right edge truncates y (1.5 gives 1, not 2)", 320, 2, 318, 1, {{318, 1}, {319, 1}}},
        {"the same, inside end first", 318, 1, 320, 2, {{318, 1}, {319, 1}}},
        {"a move onto the bottom edge truncates x (4.5 gives 4, not 5)", 4, 200, 5, 198, {{4, 199}, {5, 198}}},
        {"the same, inside end first", 5, 198, 4, 200, {{4, 199}, {5, 198}}},
        {"a move onto the top edge truncates x toward zero (-0.5 gives 0, not -1)", 0, -1, -1, 1, {{0, 0}}},
        {"the same line the other way: its left end moves first, onto the other's start, and both lie above",
         -1, 1, 0, -1, {}},
        {"the second move of an end point takes the slope of the line as it stands then", -1, 202, 1, 199, {{1, 199}}},
        {"the same, inside end first", 1, 199, -1, 202, {{1, 199}}},
        {"both ends outside: the first moves first, and y truncates toward zero (-0.5 gives 0)", -1, 0, 1, -1, {{0, 0}}},
        {"the same line the other way: its top end moves first, onto the other's start, and both lie left",
         1, -1, -1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rule << ": " << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        const Drawn drawn = draw(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(drawn.pixels, c.pixels);
        // The band must fit the pixels exactly, not just contain them. The empty case is split off
        // because min_element on an empty set returns end(), which must not be dereferenced.
        if (c.pixels.empty()) {
            EXPECT_TRUE(drawn.rows.empty());
        } else {
            EXPECT_EQ(drawn.rows.top, std::min_element(c.pixels.begin(), c.pixels.end(), byRow)->second);
            EXPECT_EQ(drawn.rows.bottom, std::max_element(c.pixels.begin(), c.pixels.end(), byRow)->second);
        }
    }
}

// Long lines clipped at both ends: the end that was given second comes out first, since the
// outside end is exchanged to the front before it moves, and Bresenham runs from there.
TEST(DrawLine, LinesClippedAtBothEnds) {
    // Each pair holds the line as given and its clipped ends in the expected order. For the first,
    // (-20, 90) moves to x = 0 with y = 91.1, cut to 91; then (340, 110) comes to the front and
    // moves to x = 319 with y = 108.8, cut to 108. That gives (319, 108) to (0, 91).
    const std::pair<LineEnds, LineEnds> cases[] = {
        {{-20, 90, 340, 110}, {319, 108, 0, 91}},
        {{340, 110, -20, 90}, {0, 91, 319, 108}},
        {{100, -30, 130, 230}, {126, 199, 103, 0}},
        {{130, 230, 100, -30}, {103, 0, 126, 199}},
        {{-5, -5, 330, 210}, {314, 199, 1, 0}},  // corners: left before top, right before bottom
        {{330, 210, -5, -5}, {1, 0, 314, 199}},
    };
    for (const auto& [line, clipped] : cases) {
        EXPECT_EQ(clipToScreen(line), clipped) << line.x1 << "," << line.y1 << " to " << line.x2 << "," << line.y2;
    }
    // This line is drawn upward, from row 108 to row 91, yet top must still be the smaller row
    // number.
    const Drawn drawn = draw(-20, 90, 340, 110);
    EXPECT_EQ(drawn.rows.top, 91);
    EXPECT_EQ(drawn.rows.bottom, 108);
}

TEST(DrawLine, TheNineExtents) {
    // Indexed as [spanX][spanY], with pixels relative to the start point. A span of 0 by 0 still
    // draws its one pixel, and 1 by 2 gives (0, 0), (1, 1), (1, 2).
    const Pixels expected[3][3] = {
        {{{0, 0}}, {{0, 0}, {0, 1}}, {{0, 0}, {0, 1}, {0, 2}}},
        {{{0, 0}, {1, 0}}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}, {1, 2}}},
        {{{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 1}, {2, 1}}, {{0, 0}, {1, 1}, {2, 2}}},
    };
    for (int spanX = 0; spanX < 3; ++spanX) {
        for (int spanY = 0; spanY < 3; ++spanY) {
            Pixels shifted;
            // Moved well inside the screen, so clipping plays no part in these shapes.
            for (const auto& [x, y] : expected[spanX][spanY]) shifted.insert({50 + x, 60 + y});
            const Drawn drawn = draw(50, 60, static_cast<float>(50 + spanX), static_cast<float>(60 + spanY));
            EXPECT_EQ(drawn.pixels, shifted) << spanX << " x " << spanY;
            EXPECT_EQ(drawn.rows.top, 60);
            EXPECT_EQ(drawn.rows.bottom, 60 + spanY);
        }
    }
}

TEST(DrawLine, BresenhamStepsTheMinorAxisAtZeroError) {
    // For (0, 0) to (4, 2) the usual starting error is 2 * 2 - 4 = 0. Stepping y at zero puts the
    // second pixel at (1, 1); waiting for a positive error would put it at (1, 0). The tie falls
    // at the other end when the line is reversed, so column 3 has row 2 one way and row 1 the
    // other.
    const std::pair<std::array<float, 4>, Pixels> cases[] = {
        {{0, 0, 4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {{4, 2, 0, 0}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},  // the other way round differs
        {{0, 0, 2, 4}, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        {{2, 4, 0, 0}, {{2, 4}, {1, 3}, {1, 2}, {0, 1}, {0, 0}}},  // steep, the other way round
        {{7, 9, 7, 6}, {{7, 6}, {7, 7}, {7, 8}, {7, 9}}},          // upward: every pixel between
        {{9, 7, 6, 7}, {{6, 7}, {7, 7}, {8, 7}, {9, 7}}},          // leftward: every pixel between
        {{10, 10, 13, 9}, {{10, 10}, {11, 10}, {12, 9}, {13, 9}}},
    };
    for (const auto& [ends, expected] : cases) {
        EXPECT_EQ(draw(ends[0], ends[1], ends[2], ends[3]).pixels, expected) << ends[0] << "," << ends[1];
    }
}

TEST(DrawLine, OverwritesWithTheColourIndexAndRoundsCoordinates) {
    // All the lines share this frame because the later ones must overwrite the first. Pixels are
    // read directly, since setPixels cannot tell a pixel drawn in colour 0 from an untouched one.
    Framebuffer frame;
    drawLineOn(frame, 5, 5, 9, 5, 40);
    drawLineOn(frame, 6.5f, 4.6f, 6.5f, 5.4f, 0);  // rounds to (7, 5)..(7, 5)
    EXPECT_EQ(frame.pixels[5][6], 40);
    EXPECT_EQ(frame.pixels[5][7], 0);
    EXPECT_EQ(frame.pixels[5][8], 40);
    drawLineOn(frame, -0.5f, 0, -0.5f, 0, 9);  // -0.5 rounds away from zero, off the screen
    EXPECT_EQ(frame.pixels[0][0], 0);
    // If the NaN were taken as 0, this line would start at (0, 0) and leave a 9 there.
    drawLineOn(frame, std::nanf(""), 0, 10, 10, 9);
    EXPECT_EQ(frame.pixels[0][0], 0);
}

// Whatever the coordinates, a line ends, stays on the page and marks only rows it drew on.
TEST(DrawLine, AnyCoordinatesStayOnThePage) {
    // The fixed seed makes a failing line come up again at the same i on the next run of the same
    // build.
    std::mt19937_64 random(20261218);
    const float scales[] = {400.0f, 4000.0f, 1e6f, 1e12f, 3e38f};
    for (int i = 0; i < 300000; ++i) {
        const float scale = scales[static_cast<size_t>(i) % std::size(scales)];
        std::uniform_real_distribution<float> coordinate(-scale, scale);
        float c[4];
        // The scale repeats every 5 lines and the shift every 7, so over 35 lines each scale is
        // met both with and without the shift. Adding 160 moves the range off centre, toward the
        // screen's side of zero.
        for (float& v : c) v = std::round(coordinate(random)) + (i % 7 == 0 ? 160.0f : 0.0f);
        // Clipping and drawing are called separately here so that the ends can be checked in
        // between. ASSERT stops the test before an end outside the page could reach the drawing
        // code.
        const auto clipped = clipLine(c[0], c[1], c[2], c[3]);
        if (!clipped) continue;
        for (const int64_t x : {clipped->x1, clipped->x2}) ASSERT_TRUE(x >= 0 && x < kScreenWidth);
        for (const int64_t y : {clipped->y1, clipped->y2}) ASSERT_TRUE(y >= 0 && y < kScreenHeight);
        Framebuffer frame;
        drawClippedLine(frame, *clipped, 1);
        // Looks for a row that holds a drawn pixel but lies outside the changed band, since such a
        // row would be missed by anything that refreshes only the band.
        for (int y = 0; y < kScreenHeight; ++y) {
            bool any = false;
            for (const uint8_t p : frame.pixels[static_cast<size_t>(y)]) any = any || p != 0;
            if (any) {
                ASSERT_TRUE(y >= frame.changedRows.top && y <= frame.changedRows.bottom);
            }
        }
    }
}

}  // namespace
}  // namespace swirl
