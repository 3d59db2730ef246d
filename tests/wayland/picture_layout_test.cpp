// SPDX-License-Identifier: MIT
// Where the picture goes on a Wayland surface at each scale, and how it is painted there.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/palette.h"
#include "platform/wayland/picture_layout.h"
#include "platform/wayland/shm_painter.h"

namespace swirl {
namespace {

struct WindowRow {
    int scale120;
    bool viewporter;
    PictureLayout expected;
};

TEST(WaylandWindowLayout, IsTheDevicesSizeInWholeSquaresOrAViewportWhereTheScaleIsFractional) {
    const WindowRow rows[] = {
        {120, true, {320, 200, 320, 200, 1, false, 0, 0, 320, 200}},
        {240, true, {640, 400, 320, 200, 2, false, 0, 0, 640, 400}},
        {360, false, {960, 600, 320, 200, 3, false, 0, 0, 960, 600}},
        {180, true, {480, 300, 320, 200, 1, true, 0, 0, 480, 300}},
        // No viewporter: the next whole scale, which the compositor brings down.
        {180, false, {640, 400, 320, 200, 2, false, 0, 0, 640, 400}},
    };
    for (const WindowRow& row : rows) EXPECT_EQ(windowLayout(row.scale120, row.viewporter), row.expected) << row.scale120;
}

struct FullScreenRow {
    int width, height, scale120;
    PictureLayout expected;
};

TEST(WaylandFullScreenLayout, TakesTheWholeFactorOfDevicePixelsCentredOnBlack) {
    const FullScreenRow rows[] = {
        {1280, 800, 120, {1280, 800, 1280, 800, 1, false, 0, 0, 1280, 800}},
        {1920, 1080, 120, {1920, 1080, 1920, 1080, 1, false, 160, 40, 1600, 1000}},
        // 1920 × 1080 at scale 2: factor 5 of its device pixels, where logical pixels would give 2 × 2.
        {960, 540, 240, {1920, 1080, 960, 540, 2, false, 160, 40, 1600, 1000}},
        // 1.5 (kwin's fractional scale): the 1920 × 1200 device pixels, factor 6, through a viewport.
        {1280, 800, 180, {1920, 1200, 1280, 800, 1, true, 0, 0, 1920, 1200}},
        {3840, 2160, 120, {3840, 2160, 3840, 2160, 1, false, 320, 80, 3200, 2000}},
        // A surface smaller than the picture shows its middle.
        {200, 100, 120, {200, 100, 200, 100, 1, false, -60, -50, 320, 200}},
    };
    for (const FullScreenRow& row : rows)
        EXPECT_EQ(fullScreenLayout(row.width, row.height, row.scale120, true), row.expected) << row.width << "x" << row.height;
}

TEST(WaylandFullScreenLayout, LeavesTheFactorToTheViewportOnlyWhereItDividesBothSides) {
    EXPECT_EQ(fullScreenLayout(1920, 1080, 120, true, true), (PictureLayout{384, 216, 1920, 1080, 1, true, 32, 8, 320, 200}));
    EXPECT_EQ(fullScreenLayout(3840, 2160, 120, true, true), (PictureLayout{384, 216, 3840, 2160, 1, true, 32, 8, 320, 200}));
    // 1366 is no multiple of 4: the demo scales.
    EXPECT_EQ(fullScreenLayout(1366, 768, 120, true, true), fullScreenLayout(1366, 768, 120, true));
    EXPECT_EQ(fullScreenLayout(1920, 1080, 120, false, true), fullScreenLayout(1920, 1080, 120, false));
}

TEST(WaylandDeviceScale, PrefersTheFractionalScaleThenTheModeAgainstTheLogicalSize) {
    EXPECT_EQ(deviceScale120({180, 1920, 1200, 1280, 800, 2}), 180);
    // sway at 1.5 says scale 2, but its mode and logical size say 1.5.
    EXPECT_EQ(deviceScale120({0, 1920, 1200, 1280, 800, 2}), 180);
    EXPECT_EQ(deviceScale120({0, 2560, 1600, 1280, 800, 2}), 240);
    // A rotated output.
    EXPECT_EQ(deviceScale120({0, 2560, 1600, 800, 1280, 2}), 240);
    EXPECT_EQ(deviceScale120({0, 2560, 1600, 0, 0, 2}), 240);
    // mutter's physical layout: logical sizes in device pixels, and wl_output.scale 2.
    EXPECT_EQ(deviceScale120({0, 2560, 1600, 2560, 1600, 2}), 240);
    EXPECT_EQ(deviceScale120({}), 120);
}

// A page whose every pixel has an index of its own place (x + y) % 256, in the default palette.
struct Painted {
    PageRows page{};
    XrgbPalette colours = xrgbColours(defaultPalette());
    std::vector<uint32_t> pixels;
    XrgbBuffer buffer;
    explicit Painted(const PictureLayout& layout) : pixels(size_t(layout.bufferWidth) * size_t(layout.bufferHeight), 0x12345678) {
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) page[size_t(y)][size_t(x)] = static_cast<uint8_t>((x + y) % 256);
        buffer = {pixels.data(), layout.bufferWidth, layout.bufferHeight};
    }
    uint32_t at(const PictureLayout& layout, int x, int y) const { return pixels[size_t(y) * size_t(layout.bufferWidth) + size_t(x)]; }
};

TEST(WaylandPainter, PaintsEachScreenPixelAsAWholeSquareOnOpaqueBlack) {
    const PictureLayout layout = fullScreenLayout(1000, 700, 120, true);  // factor 3, 960 × 600 at (20, 50)
    Painted p(layout);
    paintAll(p.buffer, layout, p.page, p.colours);
    for (int y = 0; y < layout.bufferHeight; ++y)
        for (int x = 0; x < layout.bufferWidth; ++x) {
            const int sx = x - layout.left, sy = y - layout.top;
            const bool inside = sx >= 0 && sy >= 0 && sx < layout.width && sy < layout.height;
            const uint32_t expected = inside ? p.colours[p.page[size_t(sy / 3)][size_t(sx / 3)]] : 0xFF000000u;
            ASSERT_EQ(p.at(layout, x, y), expected) << x << "," << y;
        }
    // The unused byte is 0xFF everywhere: weston's pixman renderer shows 0 as black.
    for (uint32_t pixel : p.pixels) ASSERT_EQ(pixel >> 24, 0xFFu);
}

TEST(WaylandPainter, RepaintsExactlyTheDevicePixelsOfTheDamage) {
    const PictureLayout layout = fullScreenLayout(1000, 700, 120, true);
    Painted p(layout);
    Damage damage, covered;
    damage.rects[0] = {8, 4, 16, 8};
    damage.count = 1;
    paintDamage(p.buffer, layout, p.page, p.colours, damage, covered);
    ASSERT_EQ(covered.count, 1);
    EXPECT_EQ(covered.rects[0], (PixelRect{20 + 24, 50 + 12, 48, 24}));
    for (int y = 0; y < layout.bufferHeight; ++y)
        for (int x = 0; x < layout.bufferWidth; ++x) {
            const bool inside = x >= 44 && x < 44 + 48 && y >= 62 && y < 62 + 24;
            if (!inside) ASSERT_EQ(p.at(layout, x, y), 0x12345678u) << x << "," << y;
            else ASSERT_EQ(p.at(layout, x, y), p.colours[p.page[size_t((y - 50) / 3)][size_t((x - 20) / 3)]]) << x << "," << y;
        }
}

TEST(WaylandPainter, AtAFractionalScaleEveryDevicePixelIsOneScreenPixelsColour) {
    const PictureLayout layout = windowLayout(180, true);  // 480 × 300
    Painted p(layout);
    paintAll(p.buffer, layout, p.page, p.colours);
    std::set<uint32_t> screen(p.colours.begin(), p.colours.end());
    for (uint32_t pixel : p.pixels) ASSERT_TRUE(screen.count(pixel)) << std::hex << pixel;
    // Nearest neighbours: device pixel (x, y) shows screen pixel (x / 1.5, y / 1.5).
    EXPECT_EQ(p.at(layout, 1, 1), p.colours[p.page[0][0]]);
    EXPECT_EQ(p.at(layout, 2, 2), p.colours[p.page[1][1]]);
    EXPECT_EQ(p.at(layout, 479, 299), p.colours[p.page[199][319]]);
}

}  // namespace
}  // namespace swirl
