// SPDX-License-Identifier: MIT
// The picture in windows of any size: whole factors up and down, centred, and each reduced pixel
// the rounded mean of what it stands for, at the screen's edges too.

#include <gtest/gtest.h>

#include "platform/picture_fit.h"

namespace swirl {
namespace {

struct FitCase {
    int windowWidth, windowHeight;
    PictureFit fit;
};

TEST(PictureFit, WholeFactorsCentred) {
    const FitCase cases[] = {
        {320, 200, {1, 1, 0, 0, 320, 200}},
        {640, 400, {2, 1, 0, 0, 640, 400}},
        {1920, 1080, {5, 1, 160, 40, 1600, 1000}},  // the height decides
        {1280, 1024, {4, 1, 0, 112, 1280, 800}},    // the width decides
        {639, 399, {1, 1, 159, 99, 320, 200}},
        {319, 200, {1, 2, 79, 50, 160, 100}},  // one pixel short: reduced, never cropped
        {320, 199, {1, 2, 80, 49, 160, 100}},
        {160, 100, {1, 2, 0, 0, 160, 100}},
        {152, 112, {1, 3, 22, 22, 107, 67}},  // a settings dialog's preview: 320/3 rounds up
        {100, 200, {1, 4, 10, 75, 80, 50}},
        {1, 1, {1, 320, 0, 0, 1, 1}},
        {0, 0, {1, 320, 0, 0, 1, 1}},
    };
    for (const FitCase& c : cases) {
        const PictureFit fit = fitPicture(c.windowWidth, c.windowHeight);
        EXPECT_EQ(fit, c.fit) << c.windowWidth << " x " << c.windowHeight << ": enlarge " << fit.enlarge << " reduce "
                              << fit.reduce << " at " << fit.left << "," << fit.top << " size " << fit.width << " x "
                              << fit.height;
        EXPECT_LE(fit.left + fit.width, std::max(c.windowWidth, 1));
        EXPECT_LE(fit.top + fit.height, std::max(c.windowHeight, 1));
    }
}

struct Page {
    PageRows rows{};
    Palette palette{};
};

// Index i shows (i, 2i, 255 - i): every index its own colour.
Page rampPage() {
    Page page;
    for (int i = 0; i < kPaletteSize; ++i)
        page.palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(2 * i), static_cast<uint8_t>(255 - i)};
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) page.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = static_cast<uint8_t>((x + 3 * y) % 251);
    return page;
}

Rgb meanOf(const Page& page, int left, int top, int right, int bottom) {
    int sums[3] = {}, count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Rgb c = page.palette[page.rows[static_cast<size_t>(y)][static_cast<size_t>(x)]];
            sums[0] += c.red, sums[1] += c.green, sums[2] += c.blue, ++count;
        }
    const auto mean = [count](int sum) { return static_cast<uint8_t>((sum + count / 2) / count); };
    return {mean(sums[0]), mean(sums[1]), mean(sums[2])};
}

TEST(ReducedRow, EachPixelTheRoundedMeanOfItsSquare) {
    const Page page = rampPage();
    for (const int reduce : {1, 2, 3, 7, 320}) {
        const int columns = (kScreenWidth + reduce - 1) / reduce, rows = (kScreenHeight + reduce - 1) / reduce;
        std::vector<Rgb> out(static_cast<size_t>(columns) + 1, Rgb{1, 2, 3});
        for (int row = 0; row < rows; ++row) {
            reducedRow(page.rows, page.palette, reduce, row, out.data());
            for (int x = 0; x < columns; ++x) {
                const Rgb expected = meanOf(page, x * reduce, row * reduce, std::min((x + 1) * reduce, kScreenWidth),
                                            std::min((row + 1) * reduce, kScreenHeight));
                ASSERT_EQ(out[static_cast<size_t>(x)], expected) << "reduce " << reduce << " at " << x << "," << row;
            }
            ASSERT_EQ(out[static_cast<size_t>(columns)], (Rgb{1, 2, 3})) << "wrote past the row at reduce " << reduce;
        }
    }
}

TEST(ReducedRow, RoundsHalvesUpAndCountsOnlyTheScreenAtItsEdge) {
    Page page;
    page.palette[1] = {255, 255, 255};
    page.palette[2] = {1, 1, 1};
    // A 2 × 2 square of 255, 0, 0, 1: 256 / 4 = 64; and 255 + 0 + 0 + 0 = 63.75 rounds to 64.
    page.rows[0][0] = 1, page.rows[0][1] = 0, page.rows[1][0] = 0, page.rows[1][1] = 2;
    page.rows[0][2] = 1;
    Rgb out[160];
    reducedRow(page.rows, page.palette, 2, 0, out);
    EXPECT_EQ(out[0], (Rgb{64, 64, 64}));
    EXPECT_EQ(out[1], (Rgb{64, 64, 64}));
    // By 3 the last column stands for columns 318 and 319 only, the last row for rows 198 and 199:
    // one white pixel of those four is a quarter white, not a ninth.
    page = Page{};
    page.palette[1] = {255, 255, 255};
    page.rows[199][319] = 1;
    Rgb edge[107];
    reducedRow(page.rows, page.palette, 3, 66, edge);
    EXPECT_EQ(edge[106], (Rgb{64, 64, 64}));
    EXPECT_EQ(edge[105], (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace swirl
