// SPDX-License-Identifier: MIT
#pragma once
// The demo's whole control flow: start-up, cycles of 120 steps with a 5 ms pause between
// them, and the exit path at the first pending key. Written against any kit that offers
// the framebuffer operations, so it runs the same in a window and headless.

#include <concepts>
#include <cstdint>
#include <string>

#include "pattern/digit_plotter.h"
#include "pattern/factorial_odometer.h"
#include "pattern/palette_ramp.h"
#include "platform/key_text.h"

namespace swirl {

template <class Kit>
concept FramebufferKit = requires(Kit& kit, float c, int32_t i, uint32_t colour) {
    { kit.openScreen() } -> std::convertible_to<bool>;
    { kit.pollKey() } -> std::same_as<KeyText>;
    kit.pauseMs(i);
    kit.setPaletteEntry(i, colour);
    kit.drawLine(c, c, c, c, i);
};

inline constexpr int16_t kTopWheel = 5;
inline constexpr int32_t kCyclePauseMs = 5;

struct MainLoop {
    int16_t offsetA;
    int16_t offsetB;
    FactorialOdometer odometer;
    PaletteRamp ramp;
    DigitPlotter plotter;
    std::string digitText;
};

enum class StepOutcome { keyPending, nextStep, cycleOver };

template <FramebufferKit Kit>
auto paletteOf(Kit& kit) {
    return [&kit](int32_t index, uint32_t colour) { kit.setPaletteEntry(index, colour); };
}

template <FramebufferKit Kit>
auto linesOf(Kit& kit) {
    return [&kit](int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
        kit.drawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2), int32_t{colour});
    };
}

// False when no screen could be opened: nothing could then be seen or end the demo.
template <FramebufferKit Kit>
bool startUp(MainLoop& loop, Kit& kit) {
    if (!kit.openScreen()) return false;
    loop.odometer = createOdometer(kTopWheel);
    startRamp(loop.ramp, paletteOf(kit));
    return true;
}

inline void startCycle(MainLoop& loop) {
    loop.offsetB = static_cast<int16_t>(static_cast<int16_t>(loop.offsetB - 1) % 20);  // sign of the dividend: 0 → -1
    loop.offsetA = static_cast<int16_t>(static_cast<int16_t>(loop.offsetA + 2) % 10);
    reset(loop.odometer);
}

template <FramebufferKit Kit>
StepOutcome runStep(MainLoop& loop, Kit& kit) {
    if (!kit.pollKey().empty()) return StepOutcome::keyPending;
    tickRamp(loop.ramp, paletteOf(kit));
    loop.digitText = digitText(loop.odometer);
    plotDigits(loop.plotter, loop.digitText, loop.offsetA, loop.offsetB, linesOf(kit));
    return advance(loop.odometer) == AdvanceResult::overflow ? StepOutcome::cycleOver : StepOutcome::nextStep;
}

// Runs until a key is pending; the exit status: 0, or 1 when no screen could be opened.
template <FramebufferKit Kit>
int runMainLoop(MainLoop& loop, Kit& kit) {
    if (!startUp(loop, kit)) return 1;
    for (;;) {
        startCycle(loop);
        StepOutcome outcome = StepOutcome::nextStep;
        while (outcome == StepOutcome::nextStep) outcome = runStep(loop, kit);
        if (outcome == StepOutcome::keyPending) break;
        kit.pauseMs(kCyclePauseMs);  // the loop's only wait
    }
    std::string().swap(loop.digitText);
    return 0;
}

}  // namespace swirl
