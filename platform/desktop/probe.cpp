// SPDX-License-Identifier: MIT
// The probe build's timing records, written out for the whole-program benchmark.
#include "platform/desktop/probe.h"

#ifdef SWIRL_PROBE

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

namespace swirl::probe {

namespace {

using Clock = std::chrono::steady_clock;
// Zero point for each time that now() gives, so pauses, the first rebuild and the window's showing
// lie on one scale, in nanoseconds.
const Clock::time_point processStart = Clock::now();

int64_t now() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - processStart).count(); }

// Fixed arrays, filled without allocating: enough for a few minutes of the demo.
constexpr size_t kPauses = 1 << 17;
// Entry i of both arrays belongs to one pause; `pauses` counts only those that have ended.
std::array<int64_t, kPauses> pauseStart, pauseEnd;
size_t pauses = 0;

constexpr size_t kRefreshes = 1 << 16;
std::array<int64_t, kRefreshes> refreshCost;
std::array<bool, kRefreshes> refreshFull;
std::array<int64_t, kRefreshes> refreshPixels, refreshConverting;
// Counts every refresh, including those past the arrays' end, so it must be clamped before it
// serves as a length.
std::atomic<size_t> refreshes{0};

// -1 stays in the report when the event never came.
int64_t paletteCalls = 0, firstRebuild = -1;
std::atomic<int64_t> shown{-1};

void printSeries(FILE* out, const char* name, std::span<const int64_t> values) {
    std::fprintf(out, "%s", name);
    for (const int64_t v : values) std::fprintf(out, " %lld", static_cast<long long>(v));
    std::fprintf(out, "\n");
}

}  // namespace

void pauseBegins() {
    if (pauses < kPauses) pauseStart[pauses] = now();
}
void pauseEnds() {
    // The index moves on only here, so a pause still running is left out of the report and both
    // series keep the same length. Once the arrays are full, later pauses are dropped.
    if (pauses < kPauses) pauseEnd[pauses++] = now();
}
void paletteEntrySet() {
    if (++paletteCalls == 65) firstRebuild = now();  // start-up sets 64; the 65th is the first rebuild
}
void windowShown() { shown = now(); }

void refreshed(int64_t nanoseconds, int64_t convertingNanoseconds, bool fullScreen, int64_t pixels) {
    // Each call claims its own slot. Call 65,537 gets i = 65,536, equal to kRefreshes, and stores
    // nothing.
    const size_t i = refreshes.fetch_add(1);
    if (i >= kRefreshes) return;
    refreshCost[i] = nanoseconds, refreshConverting[i] = convertingNanoseconds;
    refreshFull[i] = fullScreen, refreshPixels[i] = pixels;
}

// closeScreen calls this after joining the window thread, so the plain refresh arrays have no
// writer left. Counters are not reset: after a reopening, the next report replaces the file and
// covers the earlier screens too.
void writeReport() {
    const char* path = std::getenv("SWIRL_PROBE_REPORT");
    if (path == nullptr) return;
    FILE* out = std::fopen(path, "w");
    if (out == nullptr) return;
    std::fprintf(out, "window_shown_ns %lld\nfirst_rebuild_ns %lld\nend_ns %lld\n", static_cast<long long>(shown.load()),
                 static_cast<long long>(firstRebuild), static_cast<long long>(now()));
    printSeries(out, "pause_start_ns", std::span(pauseStart).first(pauses));
    printSeries(out, "pause_end_ns", std::span(pauseEnd).first(pauses));
    const size_t n = std::min(refreshes.load(), kRefreshes);
    // Split in one pass, so the nth cost, pixel count and converting time of a mode describe the
    // same refresh.
    std::vector<int64_t> window, full, windowPixels, fullPixels, windowConverting, fullConverting;
    for (size_t i = 0; i < n; ++i) {
        (refreshFull[i] ? full : window).push_back(refreshCost[i]);
        (refreshFull[i] ? fullPixels : windowPixels).push_back(refreshPixels[i]);
        (refreshFull[i] ? fullConverting : windowConverting).push_back(refreshConverting[i]);
    }
    printSeries(out, "refresh_window_ns", window);
    printSeries(out, "refresh_full_screen_ns", full);
    printSeries(out, "refresh_window_pixels", windowPixels);
    printSeries(out, "refresh_full_screen_pixels", fullPixels);
    printSeries(out, "refresh_window_converting_ns", windowConverting);
    printSeries(out, "refresh_full_screen_converting_ns", fullConverting);
    std::fclose(out);
}

}  // namespace swirl::probe

#endif
