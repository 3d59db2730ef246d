// SPDX-License-Identifier: MIT
// The whole of swirl-render: runs the steps in chunks, writes each picture, answers stop signals.
#include "tools/render.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "app/headless_run.h"
#include "tools/failure.h"
#include "tools/gif_file.h"
#include "tools/output_file.h"
#include "tools/png_file.h"
#include "tools/progress.h"
#include "tools/render_options.h"
#include "tools/stop_signals.h"

namespace swirl {

namespace {

// Steps run between two looks at the clock and at stop signals: about 10 ms of work.
constexpr int64_t kStepsPerChunk = int64_t{1} << 18;

struct Render {
    const RenderOptions& options;
    std::ostream& err;
    Progress progress;
    HeadlessRun run;
};

void say(Render& render, const std::string& message) {
    eraseProgress(render.progress);
    render.err << "swirl-render: " << message << "\n";
}

// Runs the steps up to the next picture; false when a stop signal came first.
bool advance(Render& render, int64_t steps) {
    while (steps > 0) {
        if (stopSignal() != 0) return false;
        const int64_t chunk = std::min(steps, kStepsPerChunk);
        runHeadlessSteps(render.run, chunk);
        advanceProgress(render.progress, chunk);
        steps -= chunk;
    }
    return stopSignal() == 0;
}

int64_t stepsBefore(const RenderOptions& options, int64_t picture) { return picture == 1 ? options.steps : options.every; }

// Ends the output: a failure removes what was being written.
std::optional<Failure> closeOutput(OutputFile& output, std::optional<Failure> failure) {
    if (!failure) failure = finishOutput(output);
    if (failure) abandonOutput(output);
    return failure;
}

std::optional<Failure> writePicture(Render& render, OutputFile& output) {
    std::vector<std::string> warnings;
    auto encoded = encodePalettePng(render.run.kit.frame, render.options.scale, warnings);
    for (const std::string& warning : warnings) say(render, output.name + ": libpng warning: " + warning);
    if (auto* error = std::get_if<std::string>(&encoded)) return Failure{kStatusFailed, "cannot write " + output.name + ": " + *error};
    return writeOutput(output, std::get<std::vector<uint8_t>>(encoded));
}

// Each picture's file is opened before its steps are run, so a name that cannot be written is
// told at once rather than after the work.
std::optional<Failure> renderPngs(Render& render) {
    const RenderOptions& options = render.options;
    for (int64_t picture = 1; picture <= options.count; ++picture) {
        auto opened = openOutput(options.frames ? frameName(*options.frames, picture) : options.output);
        if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
        OutputFile& output = std::get<OutputFile>(opened);
        std::optional<Failure> failure;
        if (!advance(render, stepsBefore(options, picture))) {
            failure = stoppedBy(stopSignal());
        } else {
            failure = writePicture(render, output);
        }
        if (auto closed = closeOutput(output, failure)) return closed;
    }
    return std::nullopt;
}

std::optional<Failure> writeGifBytes(OutputFile& output, GifAnimation& animation, const std::optional<std::string>& error) {
    if (error) return Failure{kStatusFailed, "cannot write " + output.name + ": " + *error};
    auto failure = writeOutput(output, *animation.bytes);
    animation.bytes->clear();
    return failure;
}

std::optional<Failure> renderFrames(Render& render, OutputFile& output, GifAnimation& animation) {
    const RenderOptions& options = render.options;
    if (auto failure = writeGifBytes(output, animation, startGif(animation, options.scale, options.delayMs / 10))) return failure;
    for (int64_t frame = 1; frame <= options.count; ++frame) {
        if (!advance(render, stepsBefore(options, frame))) return stoppedBy(stopSignal());
        if (auto failure = writeGifBytes(output, animation, addGifFrame(animation, render.run.kit.frame))) return failure;
    }
    return writeGifBytes(output, animation, finishGif(animation));
}

std::optional<Failure> renderGif(Render& render) {
    auto opened = openOutput(render.options.output);
    if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
    OutputFile& output = std::get<OutputFile>(opened);
    GifAnimation animation;
    auto failure = renderFrames(render, output, animation);
    discardGif(animation);
    return closeOutput(output, failure);
}

}  // namespace

int runRender(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err, bool errIsTerminal) {
    auto parsed = parseRenderOptions(args);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        err << "swirl-render: " << *error << "\n" << kRenderUsageLine << "\n";
        return kStatusUsage;
    }
    const RenderOptions& options = std::get<RenderOptions>(parsed);
    if (options.help) {
        out << renderHelp();
        return 0;
    }
    if (options.version) {
        out << kRenderVersion << "\n";
        return 0;
    }

    const int64_t total = options.steps + (options.count - 1) * options.every;
    Render render{options, err, startProgress(errIsTerminal && !options.quiet ? &err : nullptr, total), {}};
    startHeadlessRun(render.run);
    const std::optional<Failure> failure = options.gif ? renderGif(render) : renderPngs(render);
    eraseProgress(render.progress);
    if (!failure) return 0;
    if (!failure->message.empty()) say(render, failure->message);
    if (failure->status == kStatusUsage) err << kRenderUsageLine << "\n";
    return failure->status;
}

}  // namespace swirl
