// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/line.h"

namespace swirl {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels setPixels(const Framebuffer& frame) {
    Pixels pixels;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (frame.pixels[static_cast<size_t>(y)][static_cast<size_t>(x)] != 0) pixels.insert({x, y});
    return pixels;
}

struct Drawn {
    Pixels pixels;
    RowBand rows;
};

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
        if (expected.empty()) {
            EXPECT_TRUE(drawn.rows.empty());
        }
    }
}

TEST(DrawLine, TheNineExtents) {
    const Pixels expected[3][3] = {
        {{{0, 0}}, {{0, 0}, {0, 1}}, {{0, 0}, {0, 1}, {0, 2}}},
        {{{0, 0}, {1, 0}}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}, {1, 2}}},
        {{{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 1}, {2, 1}}, {{0, 0}, {1, 1}, {2, 2}}},
    };
    for (int spanX = 0; spanX < 3; ++spanX) {
        for (int spanY = 0; spanY < 3; ++spanY) {
            Pixels shifted;
            for (const auto& [x, y] : expected[spanX][spanY]) shifted.insert({50 + x, 60 + y});
            const Drawn drawn = draw(50, 60, static_cast<float>(50 + spanX), static_cast<float>(60 + spanY));
            EXPECT_EQ(drawn.pixels, shifted) << spanX << " x " << spanY;
            EXPECT_EQ(drawn.rows.top, 60);
            EXPECT_EQ(drawn.rows.bottom, 60 + spanY);
        }
    }
}

TEST(DrawLine, BresenhamStepsTheMinorAxisAtZeroError) {
    const std::pair<std::array<float, 4>, Pixels> cases[] = {
        {{0, 0, 4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {{4, 2, 0, 0}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},  // the other way round differs
        {{0, 0, 2, 4}, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        {{10, 10, 13, 9}, {{10, 10}, {11, 10}, {12, 9}, {13, 9}}},
    };
    for (const auto& [ends, expected] : cases) {
        EXPECT_EQ(draw(ends[0], ends[1], ends[2], ends[3]).pixels, expected) << ends[0] << "," << ends[1];
    }
}

TEST(DrawLine, OverwritesWithTheColourIndexAndRoundsCoordinates) {
    Framebuffer frame;
    drawLineOn(frame, 5, 5, 9, 5, 40);
    drawLineOn(frame, 6.5f, 4.6f, 6.5f, 5.4f, 0);  // rounds to (7, 5)..(7, 5)
    EXPECT_EQ(frame.pixels[5][6], 40);
    EXPECT_EQ(frame.pixels[5][7], 0);
    EXPECT_EQ(frame.pixels[5][8], 40);
    drawLineOn(frame, -0.5f, 0, -0.5f, 0, 9);  // -0.5 rounds away from zero, off the screen
    EXPECT_EQ(frame.pixels[0][0], 0);
    drawLineOn(frame, std::nanf(""), 0, 10, 10, 9);
    EXPECT_EQ(frame.pixels[0][0], 0);
}

// Whatever the coordinates, a line ends, stays on the page and marks only rows it drew on.
TEST(DrawLine, AnyCoordinatesStayOnThePage) {
    std::mt19937_64 random(20261218);
    const float scales[] = {400.0f, 4000.0f, 1e6f, 1e12f, 3e38f};
    for (int i = 0; i < 300000; ++i) {
        const float scale = scales[static_cast<size_t>(i) % std::size(scales)];
        std::uniform_real_distribution<float> coordinate(-scale, scale);
        float c[4];
        for (float& v : c) v = std::round(coordinate(random)) + (i % 7 == 0 ? 160.0f : 0.0f);
        const auto clipped = clipLine(c[0], c[1], c[2], c[3]);
        if (!clipped) continue;
        for (const int64_t x : {clipped->x1, clipped->x2}) ASSERT_TRUE(x >= 0 && x < kScreenWidth);
        for (const int64_t y : {clipped->y1, clipped->y2}) ASSERT_TRUE(y >= 0 && y < kScreenHeight);
        Framebuffer frame;
        drawClippedLine(frame, *clipped, 1);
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
