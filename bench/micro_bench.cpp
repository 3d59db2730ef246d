// SPDX-License-Identifier: MIT
// Micro-benchmarks of the demo's hot paths: a step, a cycle, the line rule, the ramp, finding a
// refresh's damage, the memory floor of a whole redraw, the kit's key poll (alone and against a refreshing window) and the precision of the pause.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "app/headless_run.h"
#include "pattern/palette_ramp.h"
#include "platform/damage.h"
#include "platform/line.h"
#include "platform/screen.h"

#ifdef __linux__
#include <sys/prctl.h>
#include <time.h>
#endif

namespace swirl {
namespace {

void BM_Step(benchmark::State& state) {
    HeadlessRun run;
    startHeadlessRun(run);
    for (auto _ : state) runHeadlessSteps(run, 1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Step);

// One cycle of 120 steps with its drawing and ramp ticks; items are steps.
void BM_Cycle(benchmark::State& state) {
    HeadlessRun run;
    startHeadlessRun(run);
    runHeadlessSteps(run, 33768 - 1000);  // close to the rebuilds, so they are in the mix
    for (auto _ : state) runHeadlessSteps(run, 120);
    state.SetItemsProcessed(state.iterations() * 120);
}
BENCHMARK(BM_Cycle)->Unit(benchmark::kMicrosecond);

void BM_DrawLineShort(benchmark::State& state) {
    Framebuffer frame;
    int i = 0;
    for (auto _ : state) {
        const float x = static_cast<float>(i % 317), y = static_cast<float>(i % 197);
        drawLineOn(frame, x, y, x + 2, y + 1, i & 63);
        ++i;
    }
    benchmark::DoNotOptimize(frame.pixels[0][0]);
}
BENCHMARK(BM_DrawLineShort);

void BM_DrawLineLongClipped(benchmark::State& state) {
    Framebuffer frame;
    int i = 0;
    for (auto _ : state) {
        drawLineOn(frame, -500.0f + static_cast<float>(i % 7), -300, 800, 500.0f - static_cast<float>(i % 5), i & 63);
        ++i;
    }
    benchmark::DoNotOptimize(frame.pixels[0][0]);
}
BENCHMARK(BM_DrawLineLongClipped);

void BM_BuildRamp(benchmark::State& state) {
    Framebuffer frame;
    PaletteRamp ramp{};
    startRamp(ramp, [&](int32_t index, uint32_t colour) { setPaletteEntryOn(frame, index, colour); });
    for (auto _ : state) {
        ramp.level = 7;
        ramp.levelStep = 1;
        buildRamp(ramp, [&](int32_t index, uint32_t colour) { setPaletteEntryOn(frame, index, colour); });
    }
    benchmark::DoNotOptimize(frame.palette[0]);
}
BENCHMARK(BM_BuildRamp);

// Finding the damage of one refresh: the demo's picture 240 steps (10 ms) later, from step
// 24 000, with the tiles given; counters say how many pixels and rectangles it repaints.
void BM_FindDamage(benchmark::State& state) {
    auto run = std::make_unique<HeadlessRun>();
    startHeadlessRun(*run);
    runHeadlessSteps(*run, 24'000);
    auto shown = std::make_unique<PageRows>(run->kit.frame.pixels);
    run->kit.frame.changedRows = {};
    runHeadlessSteps(*run, 240);
    auto damage = std::make_unique<Damage>();
    const DamageTiles tiles{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    for (auto _ : state) {
        findDamage(*shown, run->kit.frame.palette, run->kit.frame.pixels, run->kit.frame.palette, run->kit.frame.changedRows,
                   *damage, tiles);
        benchmark::DoNotOptimize(damage->count);
    }
    state.counters["pixels"] = static_cast<double>(damage->area());
    state.counters["rects"] = damage->count;
}
BENCHMARK(BM_FindDamage)->Args({8, 4})->Args({16, 8})->Args({320, 1})->Unit(benchmark::kMicrosecond);

// The least a whole redraw at scale 10 (3200 × 2000 32-bit pixels) can cost: writing its bytes once.
void BM_WriteWholeScaled10(benchmark::State& state) {
    std::vector<uint32_t> surface(3200 * 2000);
    uint32_t colour = 0;
    for (auto _ : state) {
        std::fill(surface.begin(), surface.end(), ++colour);
        benchmark::DoNotOptimize(surface.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3200 * 2000 * 4);
}
BENCHMARK(BM_WriteWholeScaled10)->Unit(benchmark::kMillisecond);

// The real window, opened once for the benchmarks that need it; they skip where no display is.
bool windowOpenFor(benchmark::State& state) {
    static const bool open = openScreen();
    if (!open) state.SkipWithError("no display");
    return open;
}

// The kit's poll, with the window thread running.
void BM_PollKeyWindowOpen(benchmark::State& state) {
    if (!windowOpenFor(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(pollKey());
}
BENCHMARK(BM_PollKeyWindowOpen);

// The same, while the demo's drawing keeps every refresh busy with changed rows.
void BM_PollKeyWhileDrawing(benchmark::State& state) {
    if (!windowOpenFor(state)) return;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pollKey());
        const float y = static_cast<float>(i++ % 200);
        drawLine(0, y, 2, y, i & 63);
    }
}
BENCHMARK(BM_PollKeyWhileDrawing);

struct Overshoot {
    double medianUs, p99Us, cpuPercent;
};

// Time this thread has spent on a CPU, kernel time included; 0 where it cannot be read.
double threadRunNs() {
#ifdef __linux__
    if (FILE* stat = std::fopen("/proc/thread-self/schedstat", "r")) {
        long long ns = 0;
        const int read = std::fscanf(stat, "%lld", &ns);
        std::fclose(stat);
        return read == 1 ? static_cast<double>(ns) : 0.0;
    }
#endif
    return 0.0;
}

template <class Sleep>
Overshoot measureOvershoot(int samples, Sleep&& sleep) {
    std::vector<double> overshoot;
    const double cpuBefore = threadRunNs();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (int i = 0; i < samples; ++i) {
        const auto start = std::chrono::steady_clock::now();
        sleep();
        overshoot.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() - 5000.0);
    }
    const double wall = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpu = 100.0 * (threadRunNs() - cpuBefore) / wall;
    std::sort(overshoot.begin(), overshoot.end());
    return {overshoot[overshoot.size() / 2], overshoot[overshoot.size() * 99 / 100], cpu};
}

// The kit's 5 ms pause against a bare 5 ms sleep with 1 ns timer slack, interleaved.
void BM_PauseOvershoot(benchmark::State& state) {
    Overshoot kit{}, bare{};
    for (auto _ : state) {
        kit = measureOvershoot(200, [] { pauseMs(5); });
#ifdef __linux__
        bare = measureOvershoot(200, [] {
            prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
            const timespec five{0, 5000000};
            clock_nanosleep(CLOCK_MONOTONIC, 0, &five, nullptr);
        });
#endif
    }
    state.counters["kit_median_us"] = kit.medianUs;
    state.counters["kit_p99_us"] = kit.p99Us;
    state.counters["bare_median_us"] = bare.medianUs;
    state.counters["bare_p99_us"] = bare.p99Us;
    state.counters["kit_cpu_pct"] = kit.cpuPercent;  // what sleeping alone costs the thread
    state.counters["bare_cpu_pct"] = bare.cpuPercent;
}
BENCHMARK(BM_PauseOvershoot)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace swirl

BENCHMARK_MAIN();
