// SPDX-License-Identifier: MIT
// The whole of swirl-render: runs the steps in chunks, writes each picture, answers stop signals.
#include "tools/render.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "app/headless_run.h"
#include "tools/failure.h"
#include "tools/output_file.h"
#include "tools/picture_writer.h"
#include "tools/progress.h"
#include "tools/render_options.h"
#include "tools/stop_cleanup.h"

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

int64_t stepsBefore(const RenderOptions& options, int64_t frame) { return frame == 1 ? options.steps : options.every; }

// The file of the given number: the one output, or a frame's own file.
std::string fileName(const RenderOptions& options, int64_t file) {
    return options.frames ? frameName(*options.frames, file) : options.output;
}

// Ends the output: a failure removes what was being written.
std::optional<Failure> closeOutput(OutputFile& output, std::optional<Failure> failure) {
    if (!failure) failure = finishOutput(output);
    if (failure) abandonOutput(output);
    return failure;
}

// Writes out what the writer made (or says why it could not) and the library's warnings.
std::optional<Failure> writeMade(Render& render, OutputFile& output, PictureWriter& writer, std::vector<uint8_t>& bytes,
                                 const std::optional<std::string>& error) {
    for (const std::string& warning : writer.warnings) say(render, output.name + ": warning: " + warning);
    writer.warnings.clear();
    if (error) return Failure{kStatusFailed, "cannot write " + output.name + ": " + *error};
    auto failure = writeOutput(output, bytes);
    bytes.clear();
    return failure;
}

// One file: its frames `first` to `last`, each after its steps.
std::optional<Failure> renderFile(Render& render, OutputFile& output, int64_t first, int64_t last) {
    const RenderOptions& options = render.options;
    const auto writer = makePictureWriter(options.format, {options.scale, options.delayMs});
    std::vector<uint8_t> bytes;
    if (auto failure = writeMade(render, output, *writer, bytes, writer->start(bytes))) return failure;
    for (int64_t frame = first; frame <= last; ++frame) {
        if (!advance(render, stepsBefore(options, frame))) return stoppedBy(stopSignal());
        if (auto failure = writeMade(render, output, *writer, bytes, writer->addFrame(render.run.kit.frame, bytes))) return failure;
        frameDone(render.progress);
    }
    return writeMade(render, output, *writer, bytes, writer->finish(bytes));
}

// Every frame's own file is checked before the first is written, so that a name that cannot be
// written is told before any work rather than after part of it.
std::optional<Failure> checkFrameNames(const RenderOptions& options) {
    std::set<std::string> folders;
    for (int64_t file = 1; file <= options.count; ++file) {
        if (stopSignal() != 0) return stoppedBy(stopSignal());
        if (auto failure = checkOutput(fileName(options, file), folders)) return failure;
    }
    return std::nullopt;
}

// Each file is opened before its steps are run, so a name that cannot be written is told at
// once rather than after the work.
std::optional<Failure> renderFiles(Render& render) {
    const RenderOptions& options = render.options;
    const bool oneFile = traitsOf(options.format).holdsFrames;
    const int64_t files = oneFile ? 1 : options.count;
    if (options.frames) {
        if (auto failure = checkFrameNames(options)) return failure;
    }
    for (int64_t file = 1; file <= files; ++file) {
        auto opened = openOutput(fileName(options, file));
        if (auto* failure = std::get_if<Failure>(&opened)) {
            if (file > 1 && failure->status == kStatusUsage) failure->status = kStatusFailed;  // frames were written
            return *failure;
        }
        OutputFile& output = std::get<OutputFile>(opened);
        const int64_t first = oneFile ? 1 : file;
        const int64_t last = oneFile ? options.count : file;
        if (auto failure = closeOutput(output, renderFile(render, output, first, last))) return failure;
    }
    return std::nullopt;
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
    std::ostream* terminal = errIsTerminal && !options.quiet ? &err : nullptr;
    Render render{options, err, startProgress(terminal, total, options.every > 0 ? options.count : 0), {}};
    startHeadlessRun(render.run);
    const std::optional<Failure> failure = renderFiles(render);
    eraseProgress(render.progress);
    if (!failure) return 0;
    if (!failure->message.empty()) say(render, failure->message);
    if (failure->status == kStatusUsage) err << kRenderUsageLine << "\n";
    return failure->status;
}

}  // namespace swirl
