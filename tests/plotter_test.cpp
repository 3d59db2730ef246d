// SPDX-License-Identifier: MIT
// The digit plotter: its fields and segments through the first cycles, and the digits it is fed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "app/headless_run.h"
#include "pattern/digit_plotter.h"
#include "tests/scripted_kit.h"

namespace swirl {
namespace {

using Fields = std::array<int16_t, 8>;

// Puts the fields in one array so that a single comparison covers all eight. The order is the one
// the expected tables use, with rowB before colB.
Fields fieldsOf(const DigitPlotter& p) { return {p.channel, p.colA, p.rowA, p.rowB, p.colB, p.spanX, p.spanY, p.ink}; }

// Counts pixels, not strokes: one drawn over twice counts once, and one drawn in colour 0 does not
// count.
int nonZeroPixels(const Framebuffer& frame) {
    int count = 0;
    for (const auto& row : frame.pixels)
        for (const uint8_t p : row) count += p != 0;
    return count;
}

TEST(DigitPlotter, FieldsThroughTheFirstTenSteps) {
    //                      channel colA rowA rowB colB spanX spanY ink
    const Fields after[10] = {{1, 1, 1, 0, 0, 0, 0, 0},  {2, 1, 1, 2, 2, 0, 0, 0},  {3, 1, 1, 2, 2, 2, 0, 0},
                              {4, 1, 1, 2, 2, 2, 1, 0},  {0, 1, 1, 2, 2, 2, 1, 3},  {1, 7, 7, 2, 2, 2, 1, 3},
                              {2, 7, 7, 4, 4, 2, 1, 3},  {3, 7, 7, 4, 4, 0, 1, 3},  {4, 7, 7, 4, 4, 0, 2, 3},
                              {0, 7, 7, 4, 4, 0, 2, 11}};
    HeadlessRun run;
    startHeadlessRun(run);
    // One step at a time, so that each row of the table is checked. In these ten steps the channel
    // moves on by one per step and returns to 0 after the ink, at steps 5 and 10.
    for (int step = 0; step < 10; ++step) {
        runHeadlessSteps(run, 1);
        EXPECT_EQ(fieldsOf(run.loop.plotter), after[step]) << "after step " << step + 1;
        // `step` counts from 0, so this is after the fourth step: four fields are fed, but nothing
        // is drawn until the ink arrives.
        if (step == 3) {
            EXPECT_EQ(nonZeroPixels(run.kit.frame), 0);
        }
        if (step == 4) {
            const auto& p = run.kit.frame.pixels;
            // The pixels of both segments, (3,1) to (5,2) and (1,3) to (3,4), in ink 3. The page
            // is indexed row first, hence p[y][x].
            for (const auto& [x, y] : {std::pair{3, 1}, {4, 2}, {5, 2}, {1, 3}, {2, 4}, {3, 4}}) EXPECT_EQ(p[y][x], 3) << x << "," << y;
            EXPECT_EQ(nonZeroPixels(run.kit.frame), 6);
        }
    }
}

TEST(DigitPlotter, SegmentPairsOfTheFirstCycle) {
    MainLoop loop{};
    testing::ScriptedKit kit;
    kit.keyAtPoll = 121;
    runMainLoop(loop, kit);
    using testing::DrawnLine;
    // Chosen steps only, each line as step, x1, y1, x2, y2, colour. The second segment swaps the
    // first one's start coordinates but keeps its direction: at step 5, (3,1) becomes (1,3) and
    // both ends lie 2 right and 1 down.
    const std::vector<DrawnLine> expected[] = {
        {{5, 3, 1, 5, 2, 3}, {5, 1, 3, 3, 4, 3}},
        {{10, 9, 3, 9, 5, 11}, {10, 3, 9, 3, 11, 11}},
        {{14, 15, 4, 17, 6, 17}, {14, 4, 15, 6, 17, 17}},
        {{18, 21, 5, 22, 7, 18}, {18, 5, 21, 6, 23, 18}},
        {{22, 29, 9, 29, 10, 19}, {22, 9, 29, 9, 30, 19}},
        {{24, 35, 10, 37, 10, 23}, {24, 10, 35, 12, 35, 23}},
        {{57, 67, 53, 69, 55, 0}, {57, 53, 67, 55, 69, 0}},
        {{120, 136, 135, 137, 137, 17}, {120, 135, 136, 136, 138, 17}},
    };
    for (const auto& pair : expected) {
        std::vector<DrawnLine> ofStep;
        for (const DrawnLine& line : kit.drawn)
            if (line.step == pair.front().step) ofStep.push_back(line);
        // Comparing whole vectors also fails on a third line in that step or on the two in reverse
        // order.
        EXPECT_EQ(ofStep, pair) << "step " << pair.front().step;
    }
    // 80 lines are 40 pairs, which covers the steps not listed above.
    EXPECT_EQ(kit.drawn.size(), 80u);
}

TEST(DigitPlotter, StateAfterTheFirstTwoCycles) {
    HeadlessRun run;
    startHeadlessRun(run);
    runHeadlessSteps(run, 120);
    EXPECT_EQ(fieldsOf(run.loop.plotter), (Fields{2, 136, 136, 136, 136, 1, 2, 17}));
    EXPECT_EQ(nonZeroPixels(run.kit.frame), 186);
    // Carries on with the same run, so the next fields are those after 240 steps. By then colA and
    // rowA, equal after 120, are 200 apart, as are colB and rowB.
    runHeadlessSteps(run, 120);
    EXPECT_EQ(fieldsOf(run.loop.plotter), (Fields{4, 285, 85, 81, 281, 2, 0, 34}));
}

TEST(DigitPlotter, FirstSegmentOffTheScreenComesInCycleTwo) {
    MainLoop loop{};
    testing::ScriptedKit kit;
    kit.keyAtPoll = 241;
    runMainLoop(loop, kit);
    const auto liesOnScreen = [](const testing::DrawnLine& l) {
        return std::min(l.x1, l.x2) >= 0 && std::max(l.x1, l.x2) < kScreenWidth && std::min(l.y1, l.y2) >= 0 &&
               std::max(l.y1, l.y2) < kScreenHeight;
    };
    const auto firstOff = std::find_if_not(kit.drawn.begin(), kit.drawn.end(), liesOnScreen);
    ASSERT_NE(firstOff, kit.drawn.end());
    // Step 178 is the 58th of the second cycle, and both ends lie above the top edge, at y -2 and
    // -1. The colour is taken from the found line itself, so only the step and the coordinates are
    // compared.
    EXPECT_EQ(*firstOff, (testing::DrawnLine{120 + 58, 208, -2, 210, -1, firstOff->colour}));
}

TEST(DigitPlotter, EmptyTextFeedsNothing) {
    // Every field starts nonzero, so a reset would show as well as an advance.
    DigitPlotter plotter{3, 10, 11, 12, 13, 1, 2, 40};
    int lines = 0;
    plotDigits(plotter, "", 2, -1, [&](auto...) { ++lines; });
    EXPECT_EQ(fieldsOf(plotter), (Fields{3, 10, 11, 12, 13, 1, 2, 40}));
    EXPECT_EQ(lines, 0);
}

TEST(DigitPlotter, ThreeDigitsFeedThreeChannelsInOneStep) {
    DigitPlotter plotter{4, 0, 0, 0, 0, 0, 0, 16};
    int lines = 0;
    // Starting at channel 4, the 1 raises the ink from 16 to 17, draws the two lines and wraps to
    // channel 0; the 2 goes to colA and rowA; the 0 leaves rowB and colB at 0 but still moves the
    // channel on to 2.
    plotDigits(plotter, "120", 0, 0, [&](auto...) { ++lines; });
    EXPECT_EQ(fieldsOf(plotter), (Fields{2, 2, 2, 0, 0, 0, 0, 17}));
    EXPECT_EQ(lines, 2);
}

}  // namespace
}  // namespace swirl
