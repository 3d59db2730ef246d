// SPDX-License-Identifier: MIT
#pragma once
// The progress line of a long render on a terminal: a bar, steps done, the percentage, the
// speed and the time left. It appears once a run has taken half a second, redraws at most ten
// times a second, and is erased when the run ends.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace swirl {

struct Progress {
    std::ostream* terminal = nullptr;  // null: no progress is shown
    int64_t total = 0;
    int64_t done = 0;
    std::chrono::steady_clock::time_point start{};
    std::chrono::steady_clock::time_point drawn{};
    bool shown = false;
};

// `terminal` null for none.
Progress startProgress(std::ostream* terminal, int64_t totalSteps);
void advanceProgress(Progress& progress, int64_t steps);
// Takes the line off the terminal (before any message, and at the end).
void eraseProgress(Progress& progress);

// The line itself, after `seconds` of running.
std::string progressLine(int64_t done, int64_t total, double seconds);

}  // namespace swirl
