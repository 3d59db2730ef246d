// SPDX-License-Identifier: MIT
// The palette ramp: its colours, the start-up ramp, the rebuilds along the course, and setting an entry.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/main_loop.h"
#include "pattern/palette_ramp.h"
#include "platform/palette.h"
#include "tests/scripted_kit.h"

namespace swirl {
namespace {

// Records the level (the blue component) each entry was given, and the order of the calls.
struct RampRecorder {
    // Holds the latest level of each entry, overwritten by every rebuild, while order keeps
    // growing across calls.
    std::array<int, 64> level{};
    std::vector<int32_t> order;
    // The shift leaves only the level because rampColour keeps it in the third byte: 0x1F0F01
    // gives 31.
    void operator()(int32_t index, uint32_t colour) {
        level[static_cast<size_t>(index)] = static_cast<int>(colour >> 16);
        order.push_back(index);
    }
};

// Entries k and 63 - k share a level, so 31 and 32 in the middle are equal.
std::array<int, 64> mirrored(const std::array<int, 32>& firstHalf) {
    std::array<int, 64> levels{};
    for (size_t k = 0; k < 32; ++k) levels[k] = levels[63 - k] = firstHalf[k];
    return levels;
}

// Levels climb from start + 1 to 31 and then fall back. From start 0, entry 30 has 31 and entry 31
// has 62 - 32 = 30. From start 30, entry 0 has 31 and entry 31 comes down to 0; a higher start
// would go negative.
std::array<int, 32> buildFrom(int start) {
    std::array<int, 32> levels{};
    for (int k = 0; k < 32; ++k) levels[static_cast<size_t>(k)] = start + 1 + k <= 31 ? start + 1 + k : 62 - (start + 1 + k);
    return levels;
}

// The low byte is red, the middle one green and the third blue. Level 21 displays as (24, 40, 85),
// while level 2, 0x02010F, has red 15 and so displays it as 60.
TEST(PaletteRamp, RampColours) {
    EXPECT_EQ(rampColour(0), 0x000010u);
    EXPECT_EQ(rampColour(1), 0x010010u);
    EXPECT_EQ(rampColour(2), 0x02010Fu);
    EXPECT_EQ(rampColour(31), 0x1F0F01u);
    EXPECT_EQ(displayColour(rampColour(1)), (Rgb{64, 0, 4}));
    EXPECT_EQ(displayColour(rampColour(2)), (Rgb{60, 4, 8}));
    EXPECT_EQ(displayColour(rampColour(21)), (Rgb{24, 40, 85}));
}

TEST(PaletteRamp, DisplayIntensitiesAreTruncated) {
    // Six bits scale by 255 / 63, and 15 and 16 show the truncation: 60.7 gives 60 and 64.8 gives
    // 64, where rounding would give 61 and 65.
    const std::pair<uint32_t, uint8_t> cases[] = {{0, 0}, {1, 4}, {15, 60}, {16, 64}, {21, 85}, {31, 125}, {63, 255}};
    for (const auto& [six, eight] : cases) EXPECT_EQ(displayIntensity(six), eight) << six;
    EXPECT_EQ(displayColour(0xFFC0C0C0u | 0x3F), (Rgb{255, 0, 0}));  // bits outside the intensities are ignored
}

TEST(PaletteRamp, StartRamp) {
    PaletteRamp ramp{};
    RampRecorder recorder;
    startRamp(ramp, recorder);
    EXPECT_EQ(recorder.level, mirrored(buildFrom(0)));
    EXPECT_EQ(recorder.level[0], 1);
    EXPECT_EQ(recorder.level[30], 31);
    EXPECT_EQ(recorder.level[31], 30);
    std::vector<int32_t> order;
    // Entries are set in mirrored pairs, 0, 63, 1, 62 and so on, and the order of the calls is
    // part of what is checked.
    for (int32_t k = 0; k < 32; ++k) order.push_back(k), order.push_back(63 - k);
    EXPECT_EQ(recorder.order, order);
    // The ramp is left at the last level it wrote, 30 in entry 31, already on its way down after
    // the peak of 31.
    EXPECT_EQ(ramp.level, 30);
    EXPECT_EQ(ramp.levelStep, -1);
    EXPECT_EQ(ramp.base, 0);
    EXPECT_EQ(ramp.baseStep, +1);
    EXPECT_EQ(ramp.paletteTick, -32768);
}

TEST(PaletteRamp, RebuildsAlongTheCourse) {
    struct Case {
        int rebuild;
        int base;
        int16_t baseStepAfter;
    };
    // Kept in ascending order, because one ramp runs on through all the cases. The base turns at
    // 30 and at 1; the 0 of the start-up ramp does not come back.
    const Case cases[] = {{1, 1, +1}, {2, 2, +1}, {29, 29, +1}, {30, 30, -1}, {31, 29, -1},
                          {58, 2, -1}, {59, 1, +1}, {60, 2, +1}, {117, 1, +1}};
    PaletteRamp ramp{};
    RampRecorder recorder;
    startRamp(ramp, recorder);
    int64_t step = 0;
    int rebuilds = 0;
    for (const Case& c : cases) {
        // The tick starts at -32768, so it takes 32768 steps to reach 0 and 1000 more to the first
        // rebuild. After that it restarts from 0, and rebuilds come every 1000 steps.
        const int64_t due = 33768 + int64_t{c.rebuild - 1} * 1000;
        while (step < due) {
            const size_t callsBefore = recorder.order.size();
            tickRamp(ramp, recorder);
            ++step;
            // A rebuild shows itself only through new calls to the recorder, and all 64 must come
            // within one tick.
            if (recorder.order.size() != callsBefore) {
                ++rebuilds;
                ASSERT_EQ(recorder.order.size() - callsBefore, 64u);
                ASSERT_EQ(step, 33768 + int64_t{rebuilds - 1} * 1000) << "rebuild " << rebuilds;
                // The base repeats every 58 rebuilds, 1 up to 30 and back down to 2. Rebuild 31
                // has m = 30 and base 1 + 28 = 29; rebuild 59 has m = 0 and base 1 again.
                const int m = (rebuilds - 1) % 58;
                ASSERT_EQ(ramp.base, 1 + (m <= 29 ? m : 58 - m)) << "rebuild " << rebuilds;
            }
        }
        EXPECT_EQ(rebuilds, c.rebuild);
        EXPECT_EQ(ramp.base, c.base) << "rebuild " << c.rebuild;
        EXPECT_EQ(ramp.baseStep, c.baseStepAfter) << "rebuild " << c.rebuild;
        EXPECT_EQ(ramp.paletteTick, 0);
        EXPECT_EQ(recorder.level, mirrored(buildFrom(c.base))) << "rebuild " << c.rebuild;
    }
}

TEST(PaletteRamp, FirstRebuildIsInStep33768AndNeedsItsTick) {
    struct Case {
        int64_t keyAtPoll;
        int64_t paletteCalls;
    };
    // A key at the head of step n ends the run after n - 1 steps.
    const Case cases[] = {{33768, 64}, {33769, 128}, {34768, 128}, {34769, 192}};
    // The start-up ramp accounts for the first 64 calls. A key at step 33768 stops the loop after
    // 33767 steps, one short of the rebuild; a key one step later lets it happen and gives 128.
    for (const Case& c : cases) {
        MainLoop loop{};
        testing::ScriptedKit kit;
        kit.keyAtPoll = c.keyAtPoll;
        runMainLoop(loop, kit);
        EXPECT_EQ(kit.paletteCalls, c.paletteCalls) << "key at step " << c.keyAtPoll;
    }
}

TEST(Palette, SettingAnEntryRedrawsEveryRowAndLeavesTheOthers) {
    Framebuffer frame = freshFramebuffer();
    // Cleared first, so that the marks checked below can come only from setting the entry.
    frame.changedRows = {};
    frame.paletteChanged = false;
    setPaletteEntryOn(frame, 5, rampColour(1));
    EXPECT_EQ(frame.palette[5], (Rgb{64, 0, 4}));
    EXPECT_EQ(frame.palette[6], defaultPalette()[6]);
    EXPECT_EQ(frame.changedRows.top, 0);
    EXPECT_EQ(frame.changedRows.bottom, kScreenHeight - 1);
    EXPECT_TRUE(frame.paletteChanged);
    const Framebuffer before = frame;
    // The nearest index beyond each end of the 256 entries, and the two extremes of the type, must
    // leave the palette as it was.
    for (const int32_t index : {-1, 256, INT32_MIN, INT32_MAX}) setPaletteEntryOn(frame, index, 0x3F3F3F);
    EXPECT_EQ(frame.palette, before.palette);
}

TEST(Palette, DefaultPaletteStartsWithTheClassicColours) {
    // Spot checks at the seams of the standard VGA palette: the sixteen text colours, where brown
    // (6) has its green halved to 85, the end of the greys at 31, the start of the hues at 32, and
    // the black at the end.
    const auto& palette = defaultPalette();
    EXPECT_EQ(palette[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(palette[1], (Rgb{0, 0, 170}));
    EXPECT_EQ(palette[6], (Rgb{170, 85, 0}));
    EXPECT_EQ(palette[15], (Rgb{255, 255, 255}));
    EXPECT_EQ(palette[31], (Rgb{255, 255, 255}));
    EXPECT_EQ(palette[32], (Rgb{0, 0, 255}));
    EXPECT_EQ(palette[40], (Rgb{255, 0, 0}));
    EXPECT_EQ(palette[255], (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace swirl
