// SPDX-License-Identifier: MIT
// swirl-render's command line, parsed through CLI11.
#include "tools/render_options.h"

#include <CLI/CLI.hpp>

#include <charconv>

#ifndef SWIRL_VERSION
// Stands in when the build defines no version. It has to be a string literal, because it is joined
// to the one before it in kRenderVersion.
#define SWIRL_VERSION "unknown"
#endif

namespace swirl {

// Turns the command line into a RenderOptions, or into the text of what is wrong with it.
// parseRenderOptions looks for empty values, lets CLI11 fill the variables that describe has
// bound, and then applies the rules that span several options: stray words, the first step, the
// step limit, the output name, the format and the frame-name pattern. renderHelp prints the same
// description that the parser uses. The pattern is split once while parsing, and frameName later
// joins it around each number.
const char* const kRenderVersion = "swirl-render " SWIRL_VERSION;

const char* const kRenderUsageLine =
    "Usage: swirl-render [--steps N | --cycles K] [--every M --count C] [--scale S] [--delay MS] [--quiet] "
    "(-o FILE.png | -o FILE.gif | --gif FILE); --help says more";

// `side` points at `before` until the number is found, then at `after`. "a%%b-%03d.png" gives
// "a%b-", width 3 and ".png".
std::variant<FrameNamePattern, std::string> parseFrameNamePattern(std::string_view pattern) {
    FrameNamePattern parsed;
    std::string* side = &parsed.before;
    int numbers = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            side->push_back(pattern[i]);
            continue;
        }
        // Tested before the number, so "%%d" is a percent sign and a d, not a frame number.
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            side->push_back('%');
            ++i;
            continue;
        }
        size_t j = i + 1;
        int width = 0;
        // A width counts only behind a 0: "%5d" stops at the 5 below and is refused.
        if (j < pattern.size() && pattern[j] == '0') {
            ++j;
            // At most two digits are read, so the width is at most 99. In "%0100d" the third digit
            // stands where the d should be, and the pattern is refused.
            const size_t digits = j;
            while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - digits < 2) width = width * 10 + (pattern[j++] - '0');
            // Refuses "%0d", which has no width, and "%00d", whose width is zero.
            if (j == digits || width == 0) return std::string("the frame-name pattern has a % that is not %d or %0Nd");
        }
        // The length test catches a lone % at the end of the name.
        if (j >= pattern.size() || pattern[j] != 'd') return std::string("the frame-name pattern has a % that is not %d or %0Nd");
        if (++numbers > 1) return std::string("the frame-name pattern has more than one %d");
        parsed.width = width;
        side = &parsed.after;
        // `i` is left on the d, and the loop's own step moves past it.
        i = j;
    }
    if (numbers == 0) return std::string("the frame-name pattern needs one %d or %0Nd, e.g. frame-%05d.png");
    return parsed;
}

std::string frameName(const FrameNamePattern& pattern, int64_t number) {
    std::string digits = std::to_string(number);
    // Pads but never cuts: with width 3, 7 becomes "007" and 1234 stays "1234", so two numbers
    // cannot share a name.
    if (static_cast<int>(digits.size()) < pattern.width) digits.insert(0, static_cast<size_t>(pattern.width) - digits.size(), '0');
    return pattern.before + digits + pattern.after;
}

namespace {

// Rounded down, so that the most cycles times 120 still lies within kMostSteps.
constexpr int64_t kMostCycles = kMostSteps / 120;
// The help text of --scale states this limit in words, as that of --delay states the next one;
// change them together.
constexpr int kMostScale = 8;
constexpr int kMostDelayMs = 655350;  // GIF's 16-bit count of hundredths of a second

// A value for a number option that is refused: what the option allows, in its own unit.
// "12x" is no number at all; "99999999999999999999" is a whole number, only too large.
CLI::Validator wholeNumberIn(int64_t low, int64_t high, const std::string& unit) {
    // CLI11 takes an empty answer as accepted and any other text as the error. The limits and the
    // unit are captured by value because the validator outlives this call. The empty description
    // given below keeps the check out of the value's name in the help.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::string range = "out of range: " + std::to_string(low) + " to " + std::to_string(high) + " " + unit;
            // A minus sign is set aside for the digit test, so "-5" is told that it is out of
            // range, while "-" and "+5" are told that they are not whole numbers.
            const bool negative = !text.empty() && text[0] == '-';
            const std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
                return "'" + text + "' is not a whole number (" + std::to_string(low) + " to " + std::to_string(high) + " " + unit + ")";
            int64_t value = 0;
            // Too many digits for 64 bits come back as an error here, not as a wrapped value, and
            // so get the range message.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return text + " is " + range;
            return {};
        },
        "", "");
}

CLI::Validator multipleOfTen(const std::string& why) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            // The text must not be empty. Where this is used, wholeNumberIn runs first and refuses
            // an empty value. The last digit is enough: 120 passes, 125 does not.
            if (text.back() == '0') return {};
            return text + " is not a multiple of 10 ms: " + why;
        },
        "", "");
}

// CLI11's layout of the option list, with the usage lines written out and nothing added after
// an option's value name.
struct RenderHelpFormatter : CLI::Formatter {
    // Ignores the app and its name: the three forms, for one picture, numbered files and a GIF,
    // cannot be derived from the option list.
    std::string make_usage(const CLI::App*, std::string) const override {
        return "Usage: swirl-render (--steps N | --cycles K) [--scale S] -o picture.png\n"
               "       swirl-render [--steps N | --cycles K] --every M --count C [--scale S] -o 'frame-%05d.png'\n"
               "       swirl-render [--steps N | --cycles K] --every M --count C [--scale S] [--delay MS] -o swirl.gif\n";
    }
    std::string make_option_opts(const CLI::Option* option) const override {
        // An option without a value name gets nothing, not even the space.
        return option->get_type_name().empty() ? "" : " " + option->get_type_name();
    }
};

const char* const kDescription =
    "Renders the demo's screen after N steps (or K cycles of 120 steps), with no key pressed, as an\n"
    "8-bit palette PNG of 320 x 200 pixels, each enlarged to S x S. With --every, writes C pictures\n"
    "M steps apart in one run, the first after N steps (or M when no start is given): PNG files\n"
    "numbered 1 to C through the one %d or %0Nd in the name (%% is a percent sign), or with --gif\n"
    "one looping animated GIF of C frames, each with its own exact 256-colour table.\n"
    "A name ending in .gif (or --gif) gives the GIF, any other name a PNG; a name ending in\n"
    "another picture format's extension (.jpg, .webp, ...) is refused.\n";

// Much of what this promises is carried out by openOutput, finishOutput, runRender and the
// progress line, so a change there has to be told here too.
const char* const kFooter =
    "Where pictures go (-o, --gif):\n"
    "  A file, new or existing, is written under a temporary name in its folder and renamed into\n"
    "  place when complete, so a failure or a stop never leaves a broken file; the temporary file\n"
    "  is named .swirl-render-XXXXXX. A replaced file keeps its mode, and its owner and group where\n"
    "  the user may keep them; a file the user may not write is refused before any work. Where the\n"
    "  folder allows no renaming (another user's file in /tmp), the file is written in place. A\n"
    "  symbolic link is followed and the file it names is replaced. '-' is standard output (one\n"
    "  PNG, or the GIF; never a terminal; ./- is a file named '-'); /dev/stdout, /dev/fd/N and\n"
    "  /proc/self/fd/N are written through the descriptor they name, appending where it appends.\n"
    "  A device, FIFO or socket is written to as it stands, never replaced. A directory is refused.\n"
    "  With --every, every frame's name is checked before the first frame is written.\n"
    "\n"
    "On a terminal, a run that takes more than half a second shows its progress on stderr: steps\n"
    "(or frames) done, percentage, speed and time left (--quiet: none).\n"
    "\n"
    "Exit status:\n"
    "  0              every picture is written\n"
    "  1              a failure while running, such as a full disk: the message says why\n"
    "  2              bad usage: the message and the usage line say what; nothing is written\n"
    "  130, 143, 129  stopped by SIGINT (Ctrl+C), SIGTERM or SIGHUP: the picture being written\n"
    "                 is removed; pictures already complete stay\n"
    "A second stop signal, or any other signal that ends a program (SIGPIPE, SIGQUIT, SIGUSR1,\n"
    "SIGALRM, ...), removes the picture being written and ends swirl-render by that signal at\n"
    "once. A file too large for `ulimit -f` is a failure (status 1), not a signal.\n";

// The pointers are unset until describe runs. They point at options that `app` owns, so they last
// no longer than it does. parseRenderOptions uses them to ask whether an option was given, which a
// value equal to its default could not tell.
struct CommandLine {
    CLI::App app{kDescription, "swirl-render"};
    CLI::Option* steps;
    CLI::Option* cycles;
    CLI::Option* every;
    CLI::Option* count;
    CLI::Option* output;
    CLI::Option* gif;
    CLI::Option* delay;
};

// The options, each bound to where its value goes.
void describe(CommandLine& line, RenderOptions& options, int64_t& cycles, std::string& gifName) {
    // CLI11 keeps references to `options`, `cycles` and `gifName`, so all three must live until
    // the parsing is over.
    CLI::App& app = line.app;
    app.formatter(std::make_shared<RenderHelpFormatter>());
    // Has to follow the formatter's replacement, as the width belongs to the formatter in place.
    app.get_formatter()->column_width(20);
    app.footer(kFooter);
    // Must come before the options are added, since each takes over these defaults when it is
    // made.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);  // the last one given counts
    app.allow_extras();  // so that a stray word is named in our own words
    app.set_help_flag("-h,--help", "this text");
    app.set_version_flag("--version", kRenderVersion, "the version");
    line.steps = app.add_option("--steps", options.steps, "render N steps, counted from 1 across cycles")
                     ->type_name("N")
                     ->check(wholeNumberIn(1, kMostSteps, "steps"));
    line.cycles = app.add_option("--cycles", cycles, "render K cycles: K x 120 steps")
                      ->type_name("K")
                      ->check(wholeNumberIn(1, kMostCycles, "cycles of 120 steps"))
                      ->excludes(line.steps);
    app.add_option("--scale", options.scale, "enlarge each pixel to S x S, 1 to 8 (default 1)")
        ->type_name("S")
        ->check(wholeNumberIn(1, kMostScale, "times"));
    line.every = app.add_option("--every", options.every, "a picture every M steps")
                     ->type_name("M")
                     ->check(wholeNumberIn(1, kMostSteps, "steps"));
    // Pictures are at least one step apart, so a run cannot hold more pictures than steps.
    line.count = app.add_option("--count", options.count, "C pictures (with --every)")
                     ->type_name("C")
                     ->check(wholeNumberIn(1, kMostSteps, "pictures"));
    // Each needs the other, so testing for --every alone later stands for both.
    line.every->needs(line.count);
    line.count->needs(line.every);
    line.output = app.add_option("-o,--output", options.output,
                                 "where the picture goes: a PNG, or a GIF for a name ending in .gif;\nPNG with --every: a name with %d or %0Nd")
                      ->type_name("FILE");
    line.gif = app.add_option("--gif", gifName, "an animated GIF of the C frames, looping (as -o FILE.gif)")
                   ->type_name("FILE")
                   ->excludes(line.output);
    // One wording for the help text and for the message that refuses a delay.
    const std::string gifUnit = "a GIF counts frame delays in hundredths of a second";
    line.delay = app.add_option("--delay", options.delayMs,
                                "each GIF frame's time on screen in ms (default 100):\n10 to 655350 in tens, as " + gifUnit +
                                    ";\nbrowsers show 10 ms as 100 ms")
                     ->type_name("MS")
                     ->check(wholeNumberIn(10, kMostDelayMs, "ms"))
                     ->check(multipleOfTen(gifUnit));
    app.add_flag("-q,--quiet", options.quiet, "no progress line on the terminal");
}

// An option given as --name= with nothing after the sign, which CLI11 would answer by taking
// the next argument as its value.
std::optional<std::string> emptyValue(const std::vector<std::string_view>& args) {
    for (const std::string_view arg : args) {
        // What follows -- is no option, even if it looks like one.
        if (arg == "--") break;
        // Four characters are the shortest match, as in "--x="; "--=" has no name to report and is
        // passed over.
        if (arg.size() < 4 || arg.substr(0, 2) != "--" || arg.back() != '=') continue;
        const std::string_view name = arg.substr(0, arg.size() - 1);
        if (name == "--output" || name == "--gif") return std::string("the output name is empty (") + std::string(arg) + ")";
        return std::string(name) + ": the value after = is empty";
    }
    return std::nullopt;
}

// The frames' last step past the most a run takes; only asked when --every is given.
bool pastTheMostSteps(const RenderOptions& options) {
    // Asks whether steps + (count - 1) * every is past the limit, without a product that could
    // overflow. If the most were 1000, then 100 steps and every 300 leave 900 / 300 = 3 further
    // pictures: a count of 4 passes, 5 does not. The first test keeps the subtraction from going
    // negative, and the option's own check keeps `every` above 0.
    return options.steps > kMostSteps || (options.count - 1) > (kMostSteps - options.steps) / options.every;
}

}  // namespace

// The first fault found ends the parsing, so the order of the checks decides which message the
// user sees.
std::variant<RenderOptions, std::string> parseRenderOptions(const std::vector<std::string_view>& args) {
    if (auto error = emptyValue(args)) return *error;
    RenderOptions options;
    int64_t cycles = 0;
    std::string gifName;
    CommandLine line;
    describe(line, options, cycles, gifName);
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    try {
        // CLI11 throws for help and version too. Their types derive from ParseError, so they are
        // caught before it. Both return ahead of the rules below, so --help needs no output name.
        line.app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        options.help = true;
        return options;
    } catch (const CLI::CallForVersion&) {
        options.version = true;
        return options;
    } catch (const CLI::ParseError& error) {
        return std::string(error.what());
    }
    std::vector<std::string> extra = line.app.remaining();
    const bool endOfOptions = !extra.empty() && extra.front() == "--";  // and everything after it, kept as given
    // With nothing behind it, a closing -- is accepted and the checks go on.
    if (endOfOptions) extra.erase(extra.begin());
    if (!extra.empty()) {
        // The length test leaves a lone "-" to be reported as a stray word, not as an option.
        if (!endOfOptions && extra.front().size() > 1 && extra.front()[0] == '-') return "unknown option " + extra.front();
        if (endOfOptions) return "unexpected argument '" + extra.front() + "' after --: swirl-render takes options only";
        return "unexpected argument '" + extra.front() + "': name the output with -o or --gif";
    }

    // Cannot overflow, since the option's check holds `cycles` to kMostCycles. CLI11 has already
    // refused --steps beside --cycles, so no given value is lost.
    if (line.cycles->count() > 0) options.steps = cycles * 120;
    const bool hasFrames = line.every->count() > 0;
    if (line.steps->count() == 0 && line.cycles->count() == 0) {
        if (!hasFrames) return std::string("say how far to render: --steps N or --cycles K");
        // Without a start the first picture comes after one interval: --every 50 --count 3 gives
        // steps 50, 100 and 150.
        options.steps = options.every;
    }
    // Asked only now because `steps` may have been set just above, from the cycles or the
    // interval.
    if (hasFrames && pastTheMostSteps(options))
        return "--count " + std::to_string(options.count) + " pictures --every " + std::to_string(options.every) + " steps from step " +
               std::to_string(options.steps) + " go past the most a run takes, " + std::to_string(kMostSteps) + " steps";
    const bool gifOption = line.gif->count() > 0;
    if (gifOption) {
        options.output = gifName;
    } else if (line.output->count() == 0) {
        return std::string("say where to write: -o picture.png, or -o swirl.gif");
    }
    // emptyValue knows only the --name= spelling; an empty name given as an argument of its own is
    // left to this test.
    if (options.output.empty()) return std::string("the output name is empty");
    const NamedFormat named = formatNamedBy(options.output);
    if (const auto* other = std::get_if<FormatNotWritten>(&named))
        return options.output + ": swirl-render does not write " + other->extension + " pictures; it writes " + formatsWritten();
    const auto* namedFormat = std::get_if<PictureFormat>(&named);
    // A name without a known extension passes, so --gif out is accepted and --gif out.png is not.
    if (gifOption && namedFormat != nullptr && *namedFormat != PictureFormat::Gif)
        return "--gif writes a GIF, but " + options.output + " is named as " + std::string(traitsOf(*namedFormat).name) +
               ": name it .gif, or write it with -o";
    // --gif settles the format; otherwise the extension does, and a name without a known one gives
    // a PNG: "out.GIF" is a GIF, "out" a PNG.
    options.format = gifOption ? PictureFormat::Gif : namedFormat != nullptr ? *namedFormat : PictureFormat::Png;
    if (line.delay->count() > 0 && options.format != PictureFormat::Gif)
        return std::string("--delay requires --gif or a GIF's name (-o swirl.gif): it is the time a frame shows");
    // Returns with `frames` unset: all frames go into one file, so a % in its name stands for
    // itself.
    if (traitsOf(options.format).holdsFrames) return options;
    // Comes before the pattern, which "-" could not satisfy; --every with --count 1 may thus write
    // to standard output.
    if (options.output == "-") {
        if (options.count > 1)
            return "-o - writes one picture to standard output, not --count " + std::to_string(options.count) +
                   ": name files with a pattern such as 'frame-%05d.png', or write a --gif";
        return options;
    }
    // Without --every the name is used as it stands, % included. With it a number is required even
    // for --count 1.
    if (hasFrames) {
        auto pattern = parseFrameNamePattern(options.output);
        if (auto* error = std::get_if<std::string>(&pattern)) return *error;
        options.frames = std::get<FrameNamePattern>(pattern);
    }
    return options;
}

std::string renderHelp() {
    RenderOptions options;
    int64_t cycles = 0;
    std::string gifName;
    // Nothing is parsed here; the locals above only give describe something to bind to.
    CommandLine line;
    describe(line, options, cycles, gifName);
    return line.app.help();
}

}  // namespace swirl
