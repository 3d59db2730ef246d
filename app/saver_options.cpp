// SPDX-License-Identifier: MIT
// The screen saver's command lines, X11's and Windows', read into one request.
#include "app/saver_options.h"

#include <cctype>
#include <charconv>
#include <initializer_list>

namespace swirl {

namespace {

// The parts of a message one after another (a chain of + trips a false warning of GCC 12's).
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text.append(part);
    return text;
}

SaverRequest badUsage(std::string problem) {
    // A fresh request, so a target or display read before the mistake is dropped along with the
    // rest of the line.
    SaverRequest request;
    request.action = SaverAction::badUsage;
    request.problem = std::move(problem);
    return request;
}

// "-name" and "--name" alike, as hacks' options are written either way.
bool isOption(std::string_view argument, std::string_view name) {
    // Cutting one dash turns "--root" into "-root", so one comparison serves both spellings;
    // "---root" keeps a dash too many and matches nothing.
    if (argument.starts_with("--")) argument.remove_prefix(1);
    // The length test comes first: it fails for an empty argument before argument[0] is read.
    return argument.size() == name.size() + 1 && argument[0] == '-' && argument.substr(1) == name;
}

// "--name=value", "-name=value": the value, or nothing when the argument is not that option.
std::optional<std::string_view> joinedValue(std::string_view argument, std::string_view name) {
    if (argument.starts_with("--")) argument.remove_prefix(1);
    if (!argument.starts_with("-") || !argument.substr(1).starts_with(name)) return std::nullopt;
    const std::string_view rest = argument.substr(1 + name.size());
    // The name has matched only as a prefix so far; the "=" tells "-display=:1" from a longer word
    // such as "-displays".
    if (!rest.starts_with("=")) return std::nullopt;
    return rest.substr(1);
}

// An X window id is 32 bits on the wire: a longer one would be cut short to another window.
std::optional<uint64_t> parseXWindowId(std::string_view text) {
    const auto id = parseWindowId(text);
    if (!id || *id > 0xffffffffu) return std::nullopt;
    return id;
}

}  // namespace

std::optional<uint64_t> parseWindowId(std::string_view text) {
    int base = 10;
    // from_chars takes no 0x prefix even in base 16, so it is cut off here: "0x1F" is read as "1F"
    // and gives 31.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The end test refuses trailing text, as in "12ab", where from_chars stops after 12 without an
    // error. A lone "0x", a minus sign and a number beyond 64 bits are refused too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

SaverRequest parseHackArguments(std::span<const std::string_view> arguments, const char* saverWindow) {
    SaverRequest request;
    request.target.input = InputRule::ignored;
    bool root = false;
    std::optional<uint64_t> windowId;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const auto valueOf = [&](std::string_view name) -> std::optional<std::string_view> {
            if (isOption(argument, name)) {
                if (i + 1 == arguments.size()) return std::nullopt;
                return arguments[++i];
            }
            return joinedValue(argument, name);
        };
        if (argument == "-h" || isOption(argument, "help")) {
            request.action = SaverAction::help;
            return request;
        }
        if (isOption(argument, "version")) {
            request.action = SaverAction::version;
            return request;
        }
        if (isOption(argument, "root")) {
            root = true;
        } else if (isOption(argument, "window")) {
            root = false;  // a window of its own, as with no option at all
        } else if (isOption(argument, "window-id") || joinedValue(argument, "window-id")) {
            const auto text = valueOf("window-id");
            if (!text) return badUsage("-window-id needs a window id");
            windowId = parseXWindowId(*text);
            if (!windowId) return badUsage(joined({"\"", *text, "\" is not an X window id (decimal or 0x hex, 32 bits)"}));
        } else if (isOption(argument, "display") || joinedValue(argument, "display")) {
            const auto name = valueOf("display");
            if (!name || name->empty()) return badUsage("-display needs the name of a display");
            request.display = std::string(*name);
        } else {
            return badUsage(joined({"unknown option \"", argument, "\""}));
        }
    }
    if (!windowId && saverWindow != nullptr && *saverWindow != '\0') {
        windowId = parseXWindowId(saverWindow);
        if (!windowId) return badUsage(joined({"XSCREENSAVER_WINDOW=\"", saverWindow, "\" is not an X window id"}));
    }
    if (windowId) {
        request.target.kind = TargetKind::givenWindow;
        request.target.window = *windowId;
    } else if (root) {
        request.target.kind = TargetKind::rootWindow;
    }
    return request;
}

SaverRequest parseWindowsSaverArguments(std::span<const std::string_view> arguments) {
    SaverRequest request;
    if (arguments.empty()) {
        request.action = SaverAction::settings;
        return request;
    }
    // "/s", "-S", "/p 1234", "/p:1234", "/c:5678": a letter, then the window after a colon or
    // as the next argument.
    std::string_view first = arguments[0];
    // The length is checked first, as first[0] and first[1] are read next.
    if (first.size() < 2 || (first[0] != '/' && first[0] != '-')) return badUsage(joined({"unknown argument \"", first, "\""}));
    // The cast matters where char is signed: tolower is undefined for negative values other than
    // EOF.
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(first[1])));
    std::string_view rest = first.substr(2);
    // From here on the rest is empty or begins with a colon, so "/save" is not taken for "/s".
    if (!rest.empty() && rest[0] != ':') return badUsage(joined({"unknown argument \"", first, "\""}));
    std::optional<std::string_view> window;
    // How many arguments the option and its window take up: 1 for "/p:1234", 2 for "/p 1234".
    // Anything beyond that is surplus, which /p refuses.
    size_t used = 1;
    if (rest.starts_with(":")) {
        window = rest.substr(1);
    } else if (arguments.size() > 1) {
        window = arguments[1];
        used = 2;
    }
    switch (letter) {
        case 's':
            if (rest.size() > 0 || arguments.size() > 1) return badUsage("/s takes nothing after it");
            request.target = {TargetKind::fullScreen, 0, InputRule::anyInputEnds};
            return request;
        case 'p': {
            // "/p:" gives an empty window text, which parseWindowId refuses just as a missing one
            // is refused here.
            const auto id = window ? parseWindowId(*window) : std::nullopt;
            if (!id) return badUsage("/p needs the preview window's handle");
            if (arguments.size() > used) return badUsage("/p takes one window handle");
            request.target = {TargetKind::childWindow, *id, InputRule::ignored};
            return request;
        }
        case 'c':
            // The settings dialog's parent window, when given, is of no use: there are no settings.
            request.action = SaverAction::settings;
            return request;
        case 'a': request.action = SaverAction::nothing; return request;
        default: return badUsage(joined({"unknown argument \"", first, "\""}));
    }
}

}  // namespace swirl
