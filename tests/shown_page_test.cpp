// SPDX-License-Identifier: MIT
// The shown page: a screen that repaints only what it is told shows the page after every refresh.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/headless_run.h"
#include "platform/shown_page.h"

namespace swirl {
namespace {

using Colours = std::array<std::array<Rgb, kScreenWidth>, kScreenHeight>;

// What a backend does with a refresh: paints the damage from the page in its palette.
void paintDamage(Colours& screen, const ShownPage& shown, const Framebuffer& page) {
    for (int i = 0; i < shown.damage.count; ++i) {
        const PixelRect r = shown.damage.rects[size_t(i)];
        for (int y = r.top; y < r.top + r.height; ++y)
            for (int x = r.left; x < r.left + r.width; ++x) screen[size_t(y)][size_t(x)] = page.palette[page.pixels[size_t(y)][size_t(x)]];
    }
}

int pixelsOtherThanThePage(const Colours& screen, const Framebuffer& page) {
    int wrong = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) wrong += screen[size_t(y)][size_t(x)] != page.palette[page.pixels[size_t(y)][size_t(x)]];
    return wrong;
}

// One refresh as the backends make it: the band changed since the last one, then the repaint.
Repaint refresh(ShownPage& shown, Framebuffer& page, bool wholeScreen) {
    const RowBand band = page.changedRows;
    page.changedRows = {};
    return showLatest(shown, page.pixels, page.palette, band, wholeScreen);
}

// The demo's refreshes 10 ms (240 steps) apart from its start through its first palette
// rebuilds, with a lost screen (an exposure) now and then.
TEST(ShownPage, AScreenThatRepaintsOnlyTheDamageShowsThePage) {
    auto run = std::make_unique<HeadlessRun>();
    startHeadlessRun(*run);
    auto shown = std::make_unique<ShownPage>();
    auto screen = std::make_unique<Colours>();
    for (auto& row : *screen) row.fill({255, 0, 255});  // what the screen showed before
    int paletteChanges = 0;
    for (int i = 0; i < 160; ++i) {
        const bool lost = i % 50 == 0;
        if (lost)
            for (auto& row : *screen) row.fill({255, 0, 255});
        const Repaint repaint = refresh(*shown, run->kit.frame, lost);
        EXPECT_EQ(repaint.wholeScreen, lost);
        paletteChanges += repaint.paletteChanged;
        paintDamage(*screen, *shown, run->kit.frame);
        ASSERT_EQ(pixelsOtherThanThePage(*screen, run->kit.frame), 0) << "refresh " << i << ", step " << run->stepsDone;
        runHeadlessSteps(*run, 240);
    }
    EXPECT_GT(paletteChanges, 1);  // start-up's and a rebuild's
}

// Once shown, the same page needs nothing repainted, however much of it is marked changed.
TEST(ShownPage, APageShownOnceNeedsNoRepaint) {
    for (const int64_t from : {240, 33'700}) {  // the second refresh after 33 700 steps follows a palette rebuild
        SCOPED_TRACE("from step " + std::to_string(from));
        auto run = std::make_unique<HeadlessRun>();
        startHeadlessRun(*run);
        runHeadlessSteps(*run, from);
        auto shown = std::make_unique<ShownPage>();
        refresh(*shown, run->kit.frame, true);
        markRowsChanged(run->kit.frame, 0, kScreenHeight - 1);
        EXPECT_FALSE(refresh(*shown, run->kit.frame, false).paletteChanged);
        EXPECT_EQ(shown->damage.count, 0) << "after the whole screen";

        runHeadlessSteps(*run, 240);
        const Repaint changed = refresh(*shown, run->kit.frame, false);
        EXPECT_GT(shown->damage.count, 0);
        EXPECT_EQ(changed.paletteChanged, from > 240);
        markRowsChanged(run->kit.frame, 0, kScreenHeight - 1);
        EXPECT_FALSE(refresh(*shown, run->kit.frame, false).paletteChanged);
        EXPECT_EQ(shown->damage.count, 0) << "after the damage";
    }
}

}  // namespace
}  // namespace swirl
