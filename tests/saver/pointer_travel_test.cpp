// SPDX-License-Identifier: MIT
// A Windows saver ends on a real movement of the pointer, not on a slight jolt.

#include <gtest/gtest.h>

#include "platform/pointer_travel.h"

namespace swirl {
namespace {

TEST(PointerTravel, OnlyMoreThanTheSlackFromTheFirstPositionEndsIt) {
    struct Case {
        int x, y;
        bool away;
    };
    const Case moves[] = {{100, 100, false}, {104, 100, false}, {96, 104, false}, {100, 96, false},
                          {105, 100, true},  {100, 95, true},   {95, 100, true},  {100, 105, true},
                          {140, 140, true},  {100, 100, false}};  // measured from the first position, not the last
    PointerTravel travel;
    EXPECT_FALSE(movedAway(travel, 100, 100)) << "the first position sets the anchor";
    for (const Case& move : moves) EXPECT_EQ(movedAway(travel, move.x, move.y), move.away) << move.x << "," << move.y;
}

TEST(PointerTravel, SmallStepsAddUpToAMovement) {
    PointerTravel travel;
    movedAway(travel, 10, 10);
    bool away = false;
    for (int x = 11; x <= 20 && !away; ++x) away = movedAway(travel, x, 10);
    EXPECT_TRUE(away);
}

}  // namespace
}  // namespace swirl
