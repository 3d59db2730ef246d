// SPDX-License-Identifier: MIT
// The factorial odometer: worked examples, a whole cycle's products, and wider wheels.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "pattern/factorial_odometer.h"

namespace swirl {
namespace {

using Wheels = std::array<int16_t, 4>;

// Wheels are numbered from 2, so wheel j sits at index j - 2 of the array.
Wheels wheelsOf(const FactorialOdometer& o) { return {wheel(o, 2), wheel(o, 3), wheel(o, 4), wheel(o, 5)}; }

// Creation alone leaves the wheels and the product at 0; reset is what brings them to the first
// state, all ones.
FactorialOdometer freshCycle() {
    FactorialOdometer o = createOdometer(5);
    reset(o);
    return o;
}

TEST(FactorialOdometer, CreationLeavesEverythingZero) {
    const FactorialOdometer o = createOdometer(5);
    EXPECT_EQ(o.topWheel, 5);
    EXPECT_EQ(wheelsOf(o), (Wheels{0, 0, 0, 0}));
    EXPECT_EQ(o.product, 0);
}

TEST(FactorialOdometer, ResetGivesTheFirstState) {
    FactorialOdometer o = freshCycle();
    EXPECT_EQ(wheelsOf(o), (Wheels{1, 1, 1, 1}));
    EXPECT_EQ(o.product, 1);
    EXPECT_EQ(digitText(o), "1");
}

TEST(FactorialOdometer, WorkedExamples) {
    struct Case {
        Wheels from;
        int32_t product;
        Wheels to;
        int32_t productAfter;
        AdvanceResult result;
    };
    // A wheel j that stands at j goes back to 1 and carries into the next. From {2, 3, 1, 1},
    // wheels 2 and 3 both return to 1 and wheel 4 moves to 2. The top wheel does not wrap: from
    // the last state it goes on to 6, which is reported as overflow.
    const Case cases[] = {
        {{1, 1, 1, 1}, 1, {2, 1, 1, 1}, 2, AdvanceResult::nextStep},
        {{2, 1, 1, 1}, 2, {1, 2, 1, 1}, 2, AdvanceResult::nextStep},
        {{2, 3, 1, 1}, 6, {1, 1, 2, 1}, 2, AdvanceResult::nextStep},
        {{2, 3, 4, 5}, 120, {1, 1, 1, 6}, 6, AdvanceResult::overflow},
    };
    for (const Case& c : cases) {
        FactorialOdometer o = createOdometer(5);
        // The state is written directly, so the product has to be set along with the wheels to
        // match them.
        for (int16_t j = 2; j <= 5; ++j) wheel(o, j) = c.from[static_cast<size_t>(j - 2)];
        o.product = c.product;
        EXPECT_EQ(advance(o), c.result);
        EXPECT_EQ(wheelsOf(o), c.to);
        EXPECT_EQ(o.product, c.productAfter);
    }
}

TEST(FactorialOdometer, OneCycleGivesTheKnownProductsThenOverflows) {
    // The 24 products while wheel 5 stands at 1, with wheel 2 turning fastest. Entry 4 is wheels
    // 1, 3, 1, so 3; the last is 2 * 3 * 4 = 24.
    const std::vector<int32_t> firstRow = {1, 2, 2, 4, 3, 6, 2, 4, 4, 8, 6, 12, 3, 6, 6, 12, 9, 18, 4, 8, 8, 16, 12, 24};
    FactorialOdometer o = freshCycle();
    std::map<char, int> digitCounts;
    std::map<size_t, int> lengths;
    int nextSteps = 0;
    AdvanceResult last = AdvanceResult::nextStep;
    for (int step = 0; step < 120; ++step) {
        ASSERT_EQ(last, AdvanceResult::nextStep) << "overflow before step " << step + 1;
        // step / 24 counts the turns of wheel 5. At step = 119 this is 24 * (1 + 4) = 120.
        const int32_t expected = firstRow[static_cast<size_t>(step % 24)] * (1 + step / 24);
        EXPECT_EQ(o.product, expected) << "step " << step + 1;
        const std::string text = digitText(o);
        EXPECT_EQ(text, std::to_string(expected));
        ++lengths[text.size()];
        for (const char c : text) ++digitCounts[c];
        last = advance(o);
        if (last == AdvanceResult::nextStep) ++nextSteps;
    }
    EXPECT_EQ(last, AdvanceResult::overflow);
    // The 120 states have 119 moves between them; the 120th advance is the overflow.
    EXPECT_EQ(nextSteps, 119);
    EXPECT_EQ(wheelsOf(o), (Wheels{1, 1, 1, 6}));
    EXPECT_EQ(o.product, 6);
    // The lengths add up to 120 texts, and the single three-digit one is 120 itself.
    EXPECT_EQ(lengths, (std::map<size_t, int>{{1, 39}, {2, 80}, {3, 1}}));
    const std::map<char, int> expectedDigits = {{'0', 20}, {'1', 34}, {'2', 40}, {'3', 16}, {'4', 30},
                                                {'5', 5},  {'6', 27}, {'7', 3},  {'8', 22}, {'9', 5}};
    EXPECT_EQ(digitCounts, expectedDigits);
}

TEST(FactorialOdometer, EveryCycleRepeatsTheSameProducts) {
    FactorialOdometer o = freshCycle();
    std::vector<int32_t> first;
    // The comma records the product before each advance, so both the first state and the last one
    // before overflow are included.
    while (first.push_back(o.product), advance(o) == AdvanceResult::nextStep) {
    }
    for (int cycle = 0; cycle < 3; ++cycle) {
        // Starts from the overflowed state, so reset must also bring the top wheel back from 6.
        reset(o);
        std::vector<int32_t> again;
        while (again.push_back(o.product), advance(o) == AdvanceResult::nextStep) {
        }
        EXPECT_EQ(again, first);
    }
}

TEST(FactorialOdometer, MoreWheelsKeepTheProductExact) {
    FactorialOdometer o = createOdometer(8);
    reset(o);
    // Starts at 1 because the state after reset counts as a step too.
    int64_t steps = 1;
    while (advance(o) == AdvanceResult::nextStep) {
        ++steps;
        int64_t product = 1;
        for (int16_t j = 2; j <= 8; ++j) product *= wheel(o, j);
        ASSERT_EQ(o.product, product) << "after " << steps - 1 << " advances";
    }
    EXPECT_EQ(steps, 40320);  // 8!
}

// The negative product is put in by hand to test the text alone.
TEST(FactorialOdometer, DigitTextOfNegativeKeepsItsSign) {
    FactorialOdometer o = createOdometer(5);
    o.product = -42;
    EXPECT_EQ(digitText(o), "-42");
}

}  // namespace
}  // namespace swirl
