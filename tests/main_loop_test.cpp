// SPDX-License-Identifier: MIT
// The main loop: cycle offsets, steps and pauses, and where a key or a missing screen ends it.
#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "tests/scripted_kit.h"

namespace swirl {
namespace {

using testing::ScriptedKit;

TEST(MainLoop, OffsetsOfTheCycles) {
    struct Case {
        int cycle;
        int16_t offsetA, offsetB;
    };
    const Case cases[] = {{1, 2, -1}, {4, 8, -4}, {5, 0, -5}, {19, 8, -19}, {20, 0, 0}, {21, 2, -1}, {40, 0, 0}};
    for (const Case& c : cases) {
        MainLoop loop{};
        for (int k = 0; k < c.cycle; ++k) startCycle(loop);
        EXPECT_EQ(loop.offsetA, c.offsetA) << "cycle " << c.cycle;
        EXPECT_EQ(loop.offsetB, c.offsetB) << "cycle " << c.cycle;
    }
}

TEST(MainLoop, KeyAtTheFirstStepHeadEndsBeforeAnyStep) {
    MainLoop loop{};
    ScriptedKit kit;
    kit.keyAtPoll = 1;
    EXPECT_EQ(runMainLoop(loop, kit), 0);
    EXPECT_EQ(kit.log, (std::vector<std::string>{"openScreen", "key"}));
    EXPECT_EQ(loop.offsetA, 2);
    EXPECT_EQ(loop.offsetB, -1);
    EXPECT_EQ(loop.odometer.product, 1);  // reset ran, no advance
    EXPECT_EQ(kit.paletteCalls, 64);      // startRamp only, no tick
    EXPECT_EQ(loop.ramp.paletteTick, INT16_MIN);
    EXPECT_EQ(kit.lines, 0);
    EXPECT_TRUE(loop.digitText.empty());
}

TEST(MainLoop, CyclesHave120StepsAndOnePause) {
    MainLoop loop{};
    ScriptedKit kit;
    kit.keyAtPoll = 3 * 120 + 1;
    EXPECT_EQ(runMainLoop(loop, kit), 0);
    EXPECT_EQ(kit.log, (std::vector<std::string>{"openScreen", "pause 5", "pause 5", "pause 5", "key"}));
    EXPECT_EQ(loop.ramp.paletteTick, INT16_MIN + 360);
}

TEST(MainLoop, KeyDuringThePauseEndsWithoutAnotherStep) {
    MainLoop loop{};
    ScriptedKit kit;
    kit.keyInPause = 2;
    EXPECT_EQ(runMainLoop(loop, kit), 0);
    EXPECT_EQ(kit.polls, 2 * 120 + 1);
    EXPECT_EQ(loop.ramp.paletteTick, INT16_MIN + 240);  // no tick after the pause
    // The third cycle start ran: offsets moved, odometer reset.
    EXPECT_EQ(loop.offsetA, 6);
    EXPECT_EQ(loop.offsetB, -3);
    EXPECT_EQ(loop.odometer.product, 1);
}

TEST(MainLoop, KeyMidCycleEndsAfterTheStepInProgress) {
    MainLoop loop{};
    ScriptedKit kit;
    kit.keyAtPoll = 6;
    runMainLoop(loop, kit);
    EXPECT_EQ(kit.polls, 6);
    EXPECT_EQ(loop.odometer.product, 6);  // five advances: 1, 2, 2, 4, 3, then 6
}

TEST(MainLoop, NoScreenEndsAtOnceWithStatusOne) {
    MainLoop loop{};
    ScriptedKit kit;
    kit.screenOpens = false;
    EXPECT_EQ(runMainLoop(loop, kit), 1);
    EXPECT_EQ(kit.log, (std::vector<std::string>{"openScreen"}));
    EXPECT_EQ(kit.polls, 0);
}

}  // namespace
}  // namespace swirl
