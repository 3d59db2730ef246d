// SPDX-License-Identifier: MIT
#include "tools/render_options.h"

#include <charconv>

namespace swirl {

const char* const kRenderUsage =
    "Usage: swirl-render (--steps N | --cycles K) [--scale S] -o picture.png\n"
    "       swirl-render [--steps N | --cycles K] --every M --count C [--scale S] -o 'frame-%05d.png'\n"
    "\n"
    "Renders the demo's screen after N steps (K cycles of 120 steps), with no key pressed, as an\n"
    "8-bit palette PNG of 320 x 200 pixels, each scaled to S x S (1 to 8).\n"
    "With --every, writes C pictures M steps apart in one run, the first after N steps (or M when\n"
    "no start is given), numbered 1 to C through the one %d or %0Nd in the name.\n"
    "\n"
    "  --steps N     steps of the run, counted from 1 across cycles\n"
    "  --cycles K    K x 120 steps\n"
    "  --scale S     whole-pixel enlargement, 1 to 8 (default 1)\n"
    "  --every M     steps between two pictures\n"
    "  --count C     number of pictures\n"
    "  -o, --output  where to write\n"
    "  --help        this text\n"
    "  --version     the version\n";

std::variant<FrameNamePattern, std::string> parseFrameNamePattern(std::string_view pattern) {
    FrameNamePattern parsed;
    std::string* side = &parsed.before;
    int numbers = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            side->push_back(pattern[i]);
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            side->push_back('%');
            ++i;
            continue;
        }
        size_t j = i + 1;
        int width = 0;
        if (j < pattern.size() && pattern[j] == '0') {
            ++j;
            const size_t digits = j;
            while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - digits < 2) width = width * 10 + (pattern[j++] - '0');
            if (j == digits || width == 0) return std::string("the frame-name pattern has a % that is not %d or %0Nd");
        }
        if (j >= pattern.size() || pattern[j] != 'd') return std::string("the frame-name pattern has a % that is not %d or %0Nd");
        if (++numbers > 1) return std::string("the frame-name pattern has more than one %d");
        parsed.width = width;
        side = &parsed.after;
        i = j;
    }
    if (numbers == 0) return std::string("the frame-name pattern needs one %d or %0Nd, e.g. frame-%05d.png");
    return parsed;
}

std::string frameName(const FrameNamePattern& pattern, int64_t number) {
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < pattern.width) digits.insert(0, static_cast<size_t>(pattern.width) - digits.size(), '0');
    return pattern.before + digits + pattern.after;
}

namespace {

std::optional<int64_t> wholeNumber(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::variant<RenderOptions, std::string> parseRenderOptions(const std::vector<std::string_view>& args) {
    RenderOptions options;
    std::optional<int64_t> steps, cycles, scale, every, count;
    std::optional<std::string> output;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        if (arg == "--version") {
            options.version = true;
            return options;
        }
        std::optional<int64_t>* number = arg == "--steps" ? &steps : arg == "--cycles" ? &cycles : arg == "--scale" ? &scale
                                       : arg == "--every" ? &every : arg == "--count" ? &count : nullptr;
        const bool isOutput = arg == "-o" || arg == "--output";
        if (number == nullptr && !isOutput) return "unknown option " + std::string(arg) + " (see --help)";
        if (i + 1 >= args.size()) return std::string(arg) + " needs a value";
        const std::string_view value = args[++i];
        if (isOutput) {
            if (value.empty()) return std::string("the output name is empty");
            output = std::string(value);
            continue;
        }
        const auto parsed = wholeNumber(value);
        if (!parsed) return std::string(arg) + " takes a whole number, not '" + std::string(value) + "'";
        if (*parsed <= 0) return std::string(arg) + " must be at least 1";
        if (*parsed > kMostSteps) return std::string(arg) + " is too large (at most " + std::to_string(kMostSteps) + ")";
        *number = *parsed;
    }
    if (steps && cycles) return std::string("give --steps or --cycles, not both");
    if (cycles) {
        if (*cycles > kMostSteps / 120) return std::string("--cycles is too large");
        steps = *cycles * 120;
    }
    if (every.has_value() != count.has_value()) return std::string("--every and --count go together");
    if (!steps && !every) return std::string("say how far to render: --steps N or --cycles K");
    if (!output) return std::string("say where to write: -o picture.png");
    if (scale && *scale > 8) return std::string("--scale must be 1 to 8");
    options.scale = static_cast<int>(scale.value_or(1));
    options.output = *output;
    if (every) {
        options.every = *every;
        options.count = *count;
        options.steps = steps.value_or(*every);
        if ((options.count - 1) > (kMostSteps - options.steps) / options.every) return std::string("--every x --count goes past the largest step count");
        auto pattern = parseFrameNamePattern(options.output);
        if (auto* error = std::get_if<std::string>(&pattern)) return *error;
        options.frames = std::get<FrameNamePattern>(pattern);
    } else {
        options.steps = *steps;
    }
    return options;
}

}  // namespace swirl
