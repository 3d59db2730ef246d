// SPDX-License-Identifier: MIT
// The demo's steps with no window and no pauses, into a framebuffer of its own.
#include "app/headless_run.h"

namespace swirl {

void startHeadlessRun(HeadlessRun& run) {
    run = HeadlessRun{};
    startUp(run.loop, run.kit);
}

void runHeadlessSteps(HeadlessRun& run, int64_t steps) {
    for (int64_t i = 0; i < steps; ++i) {
        if (!run.cycleOpen) {
            startCycle(run.loop);
            run.cycleOpen = true;
        }
        if (runStep(run.loop, run.kit) == StepOutcome::cycleOver) run.cycleOpen = false;
        ++run.stepsDone;
    }
}

}  // namespace swirl
