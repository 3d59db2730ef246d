// SPDX-License-Identifier: MIT
#pragma once
// The progress line of a long render on a terminal: a bar, the percentage, the steps done (or
// with --every the frame being made), the speed and the time left. It appears once a run has
// taken half a second, redraws at most ten times a second, and is erased when the run ends.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace swirl {

struct Progress {
    std::ostream* terminal = nullptr;  // null: no progress is shown
    int64_t total = 0;
    int64_t done = 0;
    int64_t frames = 0;     // 0: one picture, counted in steps
    int64_t frameDone = 0;  // frames complete
    std::chrono::steady_clock::time_point start{};
    std::chrono::steady_clock::time_point drawn{};
    bool shown = false;
};

// `terminal` null for none; `frames` 0 for one picture.
Progress startProgress(std::ostream* terminal, int64_t totalSteps, int64_t frames);
void advanceProgress(Progress& progress, int64_t steps);
void frameDone(Progress& progress);
// Takes the line off the terminal (before any message, and at the end).
void eraseProgress(Progress& progress);

// The line itself, after `seconds` of running; `frame` of `frames` is the one being made
// (`frames` 0 for one picture). At most 80 columns.
std::string progressLine(int64_t done, int64_t total, double seconds, int64_t frame = 0, int64_t frames = 0);

}  // namespace swirl
