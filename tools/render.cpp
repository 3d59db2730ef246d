// SPDX-License-Identifier: MIT
#include "tools/render.h"

#include <ostream>
#include <string>

#include "app/headless_run.h"
#include "tools/png_file.h"
#include "tools/render_options.h"

#ifndef SWIRL_VERSION
#define SWIRL_VERSION "unknown"
#endif

namespace swirl {

namespace {

// A bar on stderr for long renders; it redraws only when the percentage moves.
struct Progress {
    std::ostream& err;
    bool shown;
    int64_t total;
    int64_t done = 0;
    int percent = -1;

    void advance(int64_t steps) {
        done += steps;
        if (!shown) return;
        const int now = static_cast<int>(done * 100 / total);
        if (now == percent) return;
        percent = now;
        err << "\r[" << std::string(static_cast<size_t>(now / 4), '#') << std::string(static_cast<size_t>(25 - now / 4), ' ')
            << "] " << now << "%" << std::flush;
    }
    void finish() {
        if (shown && percent >= 0) err << "\n";
    }
};

constexpr int64_t kProgressWorthShowing = 20'000'000;  // about a second of rendering
constexpr int64_t kProgressChunk = 1'000'000;

void runWithProgress(HeadlessRun& run, int64_t steps, Progress& progress) {
    while (steps > 0) {
        const int64_t chunk = std::min(steps, kProgressChunk);
        runHeadlessSteps(run, chunk);
        progress.advance(chunk);
        steps -= chunk;
    }
}

}  // namespace

int runRender(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err, bool showProgress) {
    auto parsed = parseRenderOptions(args);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        err << "swirl-render: " << *error << "\n";
        return 2;
    }
    const RenderOptions& options = std::get<RenderOptions>(parsed);
    if (options.help) {
        out << kRenderUsage;
        return 0;
    }
    if (options.version) {
        out << "swirl-render " << SWIRL_VERSION << "\n";
        return 0;
    }
    const std::string firstName = options.frames ? frameName(*options.frames, 1) : options.output;
    if (const std::string error = checkWritableDirectory(firstName); !error.empty()) {
        err << "swirl-render: " << error << "\n";
        return 2;
    }

    const int64_t total = options.steps + (options.count - 1) * options.every;
    Progress progress{err, showProgress && total >= kProgressWorthShowing, total};
    HeadlessRun run;
    startHeadlessRun(run);
    for (int64_t frame = 1; frame <= options.count; ++frame) {
        runWithProgress(run, frame == 1 ? options.steps : options.every, progress);
        const std::string name = options.frames ? frameName(*options.frames, frame) : options.output;
        if (const std::string error = writePalettePng(run.kit.frame, options.scale, name); !error.empty()) {
            progress.finish();
            err << "swirl-render: " << error << "\n";
            return 1;
        }
    }
    progress.finish();
    return 0;
}

}  // namespace swirl
