// SPDX-License-Identifier: MIT
#pragma once
// The command line of swirl-render, parsed without side effects so that every error can be
// reported before anything is rendered or written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/picture_format.h"

namespace swirl {

// A frame-name pattern: the text around exactly one %d or %0Nd ("%%" is a percent sign).
struct FrameNamePattern {
    std::string before, after;
    int width = 0;  // N of %0Nd; 0 for %d
};

std::variant<FrameNamePattern, std::string> parseFrameNamePattern(std::string_view pattern);
std::string frameName(const FrameNamePattern& pattern, int64_t number);

struct RenderOptions {
    int64_t steps = 0;      // the (first) picture shows the screen after this many steps
    int scale = 1;
    int64_t every = 0;      // 0: one picture
    int64_t count = 1;
    // What is written: one file of the format; or, with --every and a format of one picture a
    // file, one file a frame, named through the pattern.
    PictureFormat format = PictureFormat::Png;
    std::string output;     // the file's name (or the pattern); "-" for standard output
    std::optional<FrameNamePattern> frames;
    int delayMs = 100;      // an animation frame's time on screen, a multiple of 10 ms
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// Steps are counted in 64 bits; no run asks for more than this.
inline constexpr int64_t kMostSteps = int64_t{1} << 50;

// The options, or a one-line error message.
std::variant<RenderOptions, std::string> parseRenderOptions(const std::vector<std::string_view>& args);

// The text of --help, the one line shown under an error, and the text of --version.
std::string renderHelp();
extern const char* const kRenderUsageLine;
extern const char* const kRenderVersion;

}  // namespace swirl
