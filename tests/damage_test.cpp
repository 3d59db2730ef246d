// SPDX-License-Identifier: MIT
// Damage: the rectangles cover exactly the tiles whose colours changed, for tables of changes and the demo's own refreshes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/headless_run.h"
#include "platform/damage.h"

namespace swirl {
namespace {

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

// A page as the demo leaves it: entries 0..63 drawn in colours of their own, the rest unused.
struct Pages {
    // Both pages hold palette indexes, not colours, so a pixel looks changed only when its index
    // looked up in its own page's palette gives another colour.
    PageRows shown{}, latest{};
    Palette shownPalette{}, latestPalette{};
    // Starts as the default band, which has to be the empty one: set() only ever widens it with
    // min and max.
    RowBand band;
};

// On the heap because two whole pages of pixels are a lot for a stack frame.
std::unique_ptr<Pages> fixture() {
    auto pages = std::make_unique<Pages>();
    // Neighbours in a row differ by 7 modulo 64, so no two pixels side by side share an entry. As
    // 7 and 64 have no common factor, each entry turns up exactly five times in a row of 320.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) pages->shown[size_t(y)][size_t(x)] = uint8_t((x * 7 + y * 3) % 64);
    // The 64 used entries all differ, and their blue of 9 keeps them apart from the unused ones,
    // whose blue is 3. An index change within 0..63 is therefore a colour change too.
    for (int i = 0; i < kPaletteSize; ++i)
        pages->shownPalette[size_t(i)] = i < 64 ? Rgb{uint8_t(4 * i), uint8_t(255 - 4 * i), 9} : Rgb{1, 2, 3};
    pages->latest = pages->shown;
    pages->latestPalette = pages->shownPalette;
    return pages;
}

PixelSet everyPixel() {
    PixelSet all;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) all.insert({x, y});
    return all;
}

// What a set of rectangles adds up to, with the two faults a plain set of pixels would hide.
struct Covered {
    PixelSet pixels;
    bool overlaps = false, outside = false;
};

Covered covered(const Damage& damage) {
    Covered result;
    for (int i = 0; i < damage.count; ++i) {
        const PixelRect r = damage.rects[size_t(i)];
        // A rectangle may touch the right or bottom edge (left 304 with width 16 ends at 320) but
        // not pass it. One of no width or height counts as outside too, since it would cover
        // nothing and go unnoticed.
        if (r.left < 0 || r.top < 0 || r.width <= 0 || r.height <= 0 || r.left + r.width > kScreenWidth ||
            r.top + r.height > kScreenHeight)
            result.outside = true;
        // insert() reports false in second when the pixel is already there, which means an earlier
        // rectangle covered it.
        for (int y = r.top; y < r.top + r.height; ++y)
            for (int x = r.left; x < r.left + r.width; ++x)
                if (!result.pixels.insert({x, y}).second) result.overlaps = true;
    }
    return result;
}

// Every pixel of the tiles that hold a pixel to repaint: what the rectangles must cover, exactly.
PixelSet tilesOf(const PixelSet& pixels, DamageTiles tiles) {
    std::set<Pixel> tileCorners;
    // Integer division rounds down to the tile's corner: with tiles of 32 x 16, pixel (37, 101)
    // belongs to the tile at (32, 96). The set keeps each corner once however many pixels share
    // the tile.
    for (const auto& [x, y] : pixels) tileCorners.insert({x / tiles.width * tiles.width, y / tiles.height * tiles.height});
    PixelSet all;
    // Tiles at the right and bottom edges are cut to the screen: 200 rows hold twelve tiles of 16
    // and one of 8, starting at row 192.
    for (const auto& [left, top] : tileCorners)
        for (int y = top; y < std::min(top + tiles.height, kScreenHeight); ++y)
            for (int x = left; x < std::min(left + tiles.width, kScreenWidth); ++x) all.insert({x, y});
    return all;
}

// Runs findDamage and holds its rectangles against the tiles worked out here from the pixels
// alone. The cover must be exact, so repainting too much fails just as repainting too little does.
void expectRepaints(const Pages& pages, const PixelSet& mustRepaint, DamageTiles tiles = {}) {
    auto damage = std::make_unique<Damage>();
    findDamage(pages.shown, pages.shownPalette, pages.latest, pages.latestPalette, pages.band, *damage, tiles);
    const Covered cover = covered(*damage);
    EXPECT_FALSE(cover.overlaps) << "a pixel is painted twice";
    EXPECT_FALSE(cover.outside) << "a rectangle leaves the screen";
    const PixelSet expected = tilesOf(mustRepaint, tiles);
    EXPECT_EQ(cover.pixels.size(), expected.size());
    EXPECT_TRUE(cover.pixels == expected) << "the rectangles are not exactly the tiles with a pixel to repaint";
    // Names the first missing pixel only. Without the break, a missed full repaint would report a
    // failure for each of its pixels.
    for (const Pixel& p : mustRepaint) {
        if (!cover.pixels.count(p)) {
            ADD_FAILURE() << "pixel (" << p.first << ", " << p.second << ") is not repainted";
            break;
        }
    }
}

struct Case {
    std::string name;
    std::function<void(Pages&)> change;  // what happened to the page since it was shown
    std::function<PixelSet()> mustRepaint;
};

// Writes the latest page and widens the band to take in the row, as drawing would. A test that
// wrote to latest directly would leave the band unaware of the change.
void set(Pages& pages, int x, int y, uint8_t index) {
    pages.latest[size_t(y)][size_t(x)] = index;
    pages.band.top = int16_t(std::min<int>(pages.band.top, y));
    pages.band.bottom = int16_t(std::max<int>(pages.band.bottom, y));
}

// Reads the shown page, so the answer stays the same after set() has changed the pixel. Modulo 64
// keeps it among the used entries, which guarantees a new colour: at (37, 101) entry 50 becomes
// 51.
uint8_t other(const Pages& pages, int x, int y) { return uint8_t((pages.shown[size_t(y)][size_t(x)] + 1) % 64); }

PixelSet row(int y) {
    PixelSet all;
    for (int x = 0; x < kScreenWidth; ++x) all.insert({x, y});
    return all;
}

const std::vector<Case>& cases() {
    // Built once and shared by all tile sizes. The expected pixels come from the fixture's formula
    // or from fixed places, never from the page, so a case can't agree with its own mistake.
    static const std::vector<Case> table = {
        {"nothing changed", [](Pages&) {}, [] { return PixelSet{}; }},
        {"one changed pixel", [](Pages& p) { set(p, 37, 101, other(p, 37, 101)); }, [] { return PixelSet{{37, 101}}; }},
        {"a pixel drawn in the colour it had: its index changes, its colour not",
         [](Pages& p) {
             // Pixel (60, 50) has entry 58, so entry 40 gets the colour of entry 58.
             p.latestPalette[40] = p.latestPalette[p.shown[50][60]];
             // The shown palette gets the same colour, otherwise each pixel that already used
             // entry 40 would change as well and the expected set could not be empty.
             p.shownPalette[40] = p.latestPalette[40];
             set(p, 60, 50, 40);
         },
         [] { return PixelSet{}; }},
        {"a changed row", [](Pages& p) { for (int x = 0; x < kScreenWidth; ++x) set(p, x, 77, other(p, x, 77)); },
         [] { return row(77); }},
        {"the four corners",
         [](Pages& p) {
             // The band now runs from row 0 to row 199 although just those two rows changed, so
             // the rows between must be compared and found equal.
             for (const auto& [x, y] : PixelSet{{0, 0}, {319, 0}, {0, 199}, {319, 199}}) set(p, x, y, other(p, x, y));
         },
         [] { return PixelSet{{0, 0}, {319, 0}, {0, 199}, {319, 199}}; }},
        {"the last column",
         [](Pages& p) { for (int y = 0; y < kScreenHeight; ++y) set(p, 319, y, other(p, 319, y)); },
         [] {
             PixelSet column;
             for (int y = 0; y < kScreenHeight; ++y) column.insert({319, y});
             return column;
         }},
        {"the top and bottom rows", [](Pages& p) {
             for (int x = 0; x < kScreenWidth; ++x) set(p, x, 0, other(p, x, 0)), set(p, x, 199, other(p, x, 199));
         },
         [] {
             // The two rows share no pixel, so merge moves all of the second row's pixels over.
             PixelSet both = row(0);
             both.merge(row(199));
             return both;
         }},
        {"pixels either side of a tile edge", [](Pages& p) { set(p, 15, 7, other(p, 15, 7)), set(p, 16, 8, other(p, 16, 8)); },
         [] { return PixelSet{{15, 7}, {16, 8}}; }},
        {"a palette change of unused entries only",
         [](Pages& p) {
             // The shown pixels use entries 0..63 only, so this palette change can be seen
             // nowhere, even with every row in the band.
             for (int i = 64; i < kPaletteSize; ++i) p.latestPalette[size_t(i)] = {200, 100, 50};
             p.band = {0, kScreenHeight - 1};
         },
         [] { return PixelSet{}; }},
        {"a palette change of one entry in use",
         [](Pages& p) {
             p.latestPalette[5] = {1, 1, 1};
             p.band = {0, kScreenHeight - 1};
         },
         [] {
             PixelSet shown;
             // In row 0 these are columns 19, 83, 147, 211 and 275.
             for (int y = 0; y < kScreenHeight; ++y)
                 for (int x = 0; x < kScreenWidth; ++x)
                     if ((x * 7 + y * 3) % 64 == 5) shown.insert({x, y});
             return shown;
         }},
        {"a full palette change",
         [](Pages& p) {
             // The new green is 0 and the old one was never below 3, so no used entry keeps its
             // colour.
             for (int i = 0; i < 64; ++i) p.latestPalette[size_t(i)] = {uint8_t(i), 0, uint8_t(255 - i)};
             p.band = {0, kScreenHeight - 1};
         },
         everyPixel},
        {"a palette change and a pixel drawn in the new colour of its old entry",
         [](Pages& p) {
             // Entry 14 here, as 30 * 7 + 20 * 3 = 270 leaves 14. Only row 20 enters the band, yet
             // pixels of entry 14 change in every row: a palette change has to be looked for
             // outside the band too.
             const uint8_t was = p.shown[20][30];
             p.latestPalette[was] = {7, 7, 7};
             p.latestPalette[70] = p.shownPalette[was];  // entry 70 now shows the old colour
             set(p, 30, 20, 70);
         },
         [] {
             PixelSet shown;  // every other pixel of that entry changes colour; (30, 20) looks the same
             for (int y = 0; y < kScreenHeight; ++y)
                 for (int x = 0; x < kScreenWidth; ++x)
                     if ((x * 7 + y * 3) % 64 == (30 * 7 + 20 * 3) % 64 && !(x == 30 && y == 20)) shown.insert({x, y});
             return shown;
         }},
    };
    return table;
}

TEST(Damage, RepaintsExactlyTheTilesOfChangedPixels) {
    for (const DamageTiles tiles : {DamageTiles{}, DamageTiles{8, 1}, DamageTiles{32, 16}, DamageTiles{320, 200}}) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.name + ", tiles " + std::to_string(tiles.width) + " x " + std::to_string(tiles.height));
            // A new fixture for each case, because change() alters the pages it is given.
            auto pages = fixture();
            c.change(*pages);
            expectRepaints(*pages, c.mustRepaint(), tiles);
        }
    }
}

TEST(Damage, WholeChangesBecomeOneRectangle) {
    auto pages = fixture();
    // Black differs from all 64 used colours, so each pixel on the screen changes.
    for (int i = 0; i < 64; ++i) pages->latestPalette[size_t(i)] = {0, 0, 0};
    auto damage = std::make_unique<Damage>();
    // The band passed is the default one with no rows marked, and the whole screen is still
    // expected, because of the palette alone.
    findDamage(pages->shown, pages->shownPalette, pages->latest, pages->latestPalette, {}, *damage);
    // An assertion that stops the test, since rects[0] means nothing when the count is 0.
    ASSERT_EQ(damage->count, 1);
    EXPECT_EQ(damage->rects[0], (PixelRect{0, 0, kScreenWidth, kScreenHeight}));
    // The damage already holds a rectangle: the call must replace it, not add a second one.
    wholeScreenDamage(*damage);
    EXPECT_EQ(damage->count, 1);
    EXPECT_EQ(damage->area(), kScreenWidth * kScreenHeight);
}

// The demo's own pictures 10 ms apart (240 steps) and across a palette rebuild: the pixels whose
// colour differs, found one by one, against the rectangles.
TEST(Damage, TheDemosOwnRefreshes) {
    for (const int64_t from : {1, 24'000, 33'700, 200'000}) {
        SCOPED_TRACE("from step " + std::to_string(from));
        auto run = std::make_unique<HeadlessRun>();
        startHeadlessRun(*run);
        runHeadlessSteps(*run, from);
        auto pages = std::make_unique<Pages>();
        pages->shown = run->kit.frame.pixels;
        pages->shownPalette = run->kit.frame.palette;
        // Clears the rows marked during the run up to here, so that the band describes only the
        // 240 steps between the two copies.
        run->kit.frame.changedRows = {};
        runHeadlessSteps(*run, 240);
        pages->latest = run->kit.frame.pixels;
        pages->latestPalette = run->kit.frame.palette;
        pages->band = run->kit.frame.changedRows;
        PixelSet mustRepaint;
        // Looks at every row rather than only the band, so a row the demo changed without marking
        // it would show up as missing from the rectangles.
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (pages->shownPalette[pages->shown[size_t(y)][size_t(x)]] != pages->latestPalette[pages->latest[size_t(y)][size_t(x)]])
                    mustRepaint.insert({x, y});
        // With no change at all the comparison below would hold for an empty answer and prove
        // nothing.
        EXPECT_FALSE(mustRepaint.empty());
        expectRepaints(*pages, mustRepaint);
    }
}

}  // namespace
}  // namespace swirl
