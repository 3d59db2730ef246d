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
    std::string output;
    std::optional<FrameNamePattern> frames;  // with --every
    bool help = false;
    bool version = false;
};

// Steps are counted in 64 bits; no run asks for more than this.
inline constexpr int64_t kMostSteps = int64_t{1} << 50;

// The options, or a one-line error message.
std::variant<RenderOptions, std::string> parseRenderOptions(const std::vector<std::string_view>& args);

extern const char* const kRenderUsage;

}  // namespace swirl
