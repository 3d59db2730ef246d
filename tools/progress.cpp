// SPDX-License-Identifier: MIT
// The progress line of a long render on a terminal.
#include "tools/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace swirl {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFirstShown = std::chrono::milliseconds(500);  // short runs show nothing
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kBarWidth = 15;
constexpr size_t kMostColumns = 80;

// A count in the unit that fits: as it is below a thousand, then in thousands (k), millions (M),
// thousands of millions (G) or millions of millions (T).
std::string count(double value) {
    char text[32];
    // The size of the value picks the unit and the decimals: 950 reads "950", 262144 reads "262.1
    // k" and 1234567 reads "1.2 M".
    if (value < 1e3) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else if (value < 1e6) {
        std::snprintf(text, sizeof text, "%.1f k", value / 1e3);
    } else if (value < 1e9) {
        std::snprintf(text, sizeof text, "%.1f M", value / 1e6);
    } else if (value < 1e12) {
        std::snprintf(text, sizeof text, "%.2f G", value / 1e9);
    } else {
        std::snprintf(text, sizeof text, "%.2f T", value / 1e12);
    }
    return text;
}

// Frame numbers in full up to a million, so that "frame 120 of 500" reads as it is.
std::string frameNumber(int64_t frame) { return frame < 1'000'000 ? std::to_string(frame) : count(static_cast<double>(frame)); }

std::string duration(double seconds) {
    // Rounded up, so a run with 0.2 s to go still says 1 s. Rounding comes before the unit is
    // picked: 59.2 becomes 60 and reads "1 min 00 s", not "60 s". Likewise 3725 reads "1 h 02 min"
    // and 200000 reads "2 days 7 h".
    const auto whole = static_cast<int64_t>(std::ceil(seconds));
    char text[48];
    if (whole < 60) {
        std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(whole));
    } else if (whole < 3600) {
        std::snprintf(text, sizeof text, "%lld min %02lld s", static_cast<long long>(whole / 60), static_cast<long long>(whole % 60));
    } else if (whole < 86400) {
        std::snprintf(text, sizeof text, "%lld h %02lld min", static_cast<long long>(whole / 3600),
                      static_cast<long long>(whole / 60 % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld days %lld h", static_cast<long long>(whole / 86400),
                      static_cast<long long>(whole / 3600 % 24));
    }
    return text;
}

}  // namespace

std::string progressLine(int64_t done, int64_t total, double seconds, int64_t frame, int64_t frames) {
    // `done` must stay within `total`, or the count of blanks in the bar could go below zero. A
    // total of 0 counts as finished.
    const double fraction = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    // Cut, not rounded, as is the percentage: at 0.999 the bar has 14 of its 15 marks and the line
    // says 99%.
    const int filled = static_cast<int>(fraction * kBarWidth);
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    std::string bar = "[";
    bar.append(static_cast<size_t>(filled), '#').append(static_cast<size_t>(kBarWidth - filled), ' ');
    std::string line = std::to_string(static_cast<int>(fraction * 100)) + "%  ";
    if (frames > 0) {
        line += "frame " + frameNumber(frame) + " of " + frameNumber(frames) + "  " + count(rate) + " steps/s";
    } else {
        line += count(static_cast<double>(done)) + " of " + count(static_cast<double>(total)) + " steps  " + count(rate) + "/s";
    }
    // The speed is the average since the start: 300 of 1000 steps in 3 s is 100 a second, so 7 s
    // are left. Without a speed there is nothing to divide by, and the time is left out.
    if (rate > 0) line += "  " + duration(static_cast<double>(total - done) / rate) + " left";
    // The 2 is for the "] " between bar and text. The bar thus takes 18 columns and is dropped
    // when the text is longer than 62.
    if (bar.size() + 2 + line.size() > kMostColumns) return line;  // runs of days and of millions of frames
    return bar + "] " + line;
}

Progress startProgress(std::ostream* terminal, int64_t totalSteps, int64_t frames) {
    Progress progress;
    progress.terminal = terminal;
    progress.total = totalSteps;
    progress.frames = frames;
    // The clock is read only for a terminal; without one, advanceProgress returns before it looks
    // at `start`.
    if (terminal != nullptr) progress.start = Clock::now();
    return progress;
}

void advanceProgress(Progress& progress, int64_t steps) {
    // Steps count even when they are not drawn, so the next line drawn has the full number.
    progress.done += steps;
    if (progress.terminal == nullptr) return;
    const auto now = Clock::now();
    // `drawn` means something only while a line is shown. After eraseProgress the next call draws
    // at once, so the line comes back soon after a message.
    if (now - progress.start < kFirstShown || (progress.shown && now - progress.drawn < kRedrawEvery)) return;
    progress.drawn = now;
    progress.shown = true;
    const double seconds = std::chrono::duration<double>(now - progress.start).count();
    // The frame being made is one past those complete, but not past the last. For one picture
    // `frames` is 0, and so is this.
    const int64_t frame = std::min(progress.frameDone + 1, progress.frames);
    *progress.terminal << "\r\x1b[K" << progressLine(progress.done, progress.total, seconds, frame, progress.frames) << std::flush;
}

// Moves on only the frame number; the steps were already counted by advanceProgress.
void frameDone(Progress& progress) { ++progress.frameDone; }

void eraseProgress(Progress& progress) {
    // Also covers a null terminal, since `shown` is set only after advanceProgress has found one.
    if (!progress.shown) return;
    *progress.terminal << "\r\x1b[K" << std::flush;
    progress.shown = false;
}

}  // namespace swirl
