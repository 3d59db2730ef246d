// SPDX-License-Identifier: MIT
// The screen saver's command lines, as the X11 daemons and Windows pass them, as tables.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "app/saver_options.h"

namespace swirl {
namespace {

using Args = std::vector<std::string_view>;

// Two tables check how command lines become a SaverRequest, one for each parser. A row pairs
// arguments with the action and target expected of them; a loop then parses each row and compares
// the result, with the joined arguments in the failure message to tell the rows apart. The window
// text that goes with a hack's arguments comes in as a parameter, so the tests set no environment
// variable.
struct HackCase {
    Args arguments;
    // Null and an empty string are expected to mean the same: no window given, so the arguments
    // alone decide.
    const char* saverWindow;
    SaverAction action;
    TargetKind kind;
    uint64_t window;
};

TEST(HackArguments, WhereItDraws) {
    // The rows fix an order of precedence: -window-id beats the saverWindow text, which beats
    // -root, and with none of them the saver gets a window of its own. So -root with 0x2a00007
    // draws in 0x2a00007, while -window-id 99 with the same text draws in 99. Where -window
    // follows -root, -window holds.
    const HackCase cases[] = {
        {{}, nullptr, SaverAction::run, TargetKind::ownWindow, 0},
        {{}, "", SaverAction::run, TargetKind::ownWindow, 0},
        {{"-root"}, nullptr, SaverAction::run, TargetKind::rootWindow, 0},
        {{"--root"}, nullptr, SaverAction::run, TargetKind::rootWindow, 0},
        {{}, "12345", SaverAction::run, TargetKind::givenWindow, 12345},
        {{}, "0x2a00007", SaverAction::run, TargetKind::givenWindow, 0x2a00007},
        {{"-root"}, "0x2a00007", SaverAction::run, TargetKind::givenWindow, 0x2a00007},  // the daemons pass both
        {{"--root"}, "77", SaverAction::run, TargetKind::givenWindow, 77},
        {{"-window-id", "4194311"}, nullptr, SaverAction::run, TargetKind::givenWindow, 4194311},
        {{"-window-id", "0x400007"}, nullptr, SaverAction::run, TargetKind::givenWindow, 0x400007},
        {{"--window-id", "0X400007"}, nullptr, SaverAction::run, TargetKind::givenWindow, 0x400007},
        {{"--window-id=0x400007"}, nullptr, SaverAction::run, TargetKind::givenWindow, 0x400007},
        {{"-window-id", "99"}, "0x2a00007", SaverAction::run, TargetKind::givenWindow, 99},  // the option wins
        {{"-root", "-window"}, nullptr, SaverAction::run, TargetKind::ownWindow, 0},
        {{"-display", ":5", "-root"}, nullptr, SaverAction::run, TargetKind::rootWindow, 0},
        {{"-h"}, nullptr, SaverAction::help, TargetKind::ownWindow, 0},
        {{"--help"}, nullptr, SaverAction::help, TargetKind::ownWindow, 0},
        {{"-root", "-help"}, nullptr, SaverAction::help, TargetKind::ownWindow, 0},
        {{"--version"}, nullptr, SaverAction::version, TargetKind::ownWindow, 0},
        {{"-x"}, nullptr, SaverAction::badUsage, TargetKind::ownWindow, 0},
        {{"root"}, nullptr, SaverAction::badUsage, TargetKind::ownWindow, 0},
        {{"---root"}, nullptr, SaverAction::badUsage, TargetKind::ownWindow, 0},
        {{"-rooty"}, nullptr, SaverAction::badUsage, TargetKind::ownWindow, 0},
        {{"-window-id"}, nullptr, SaverAction::badUsage, TargetKind::ownWindow, 0},
        {{"-window-id", "0"}, nullptr, SaverAction::badUsage, TargetKind::ownWindow, 0},
        {{"-window-id", "12ab"}, nullptr, SaverAction::badUsage, TargetKind::ownWindow, 0},
        {{"-window-id", "0x"}, nullptr, SaverAction::badUsage, TargetKind::ownWindow, 0},
        {{"-window-id", "-5"}, nullptr, SaverAction::badUsage, TargetKind::ownWindow, 0},
        {{"-window-id", "99999999999999999999999"}, nullptr, SaverAction::badUsage, TargetKind::ownWindow, 0},
        // X window ids are 32 bits: a longer one is not cut short to another window.
        {{"-window-id", "0xffffffff"}, nullptr, SaverAction::run, TargetKind::givenWindow, 0xffffffff},
        {{"-window-id", "0x100200002"}, nullptr, SaverAction::badUsage, TargetKind::ownWindow, 0},
        {{"-window-id", "4294967296"}, nullptr, SaverAction::badUsage, TargetKind::ownWindow, 0},
        {{}, "0x100200002", SaverAction::badUsage, TargetKind::ownWindow, 0},
        {{}, "not-a-window", SaverAction::badUsage, TargetKind::ownWindow, 0},
        {{"-display"}, nullptr, SaverAction::badUsage, TargetKind::ownWindow, 0},
        {{"/s"}, nullptr, SaverAction::badUsage, TargetKind::ownWindow, 0},
    };
    for (const HackCase& c : cases) {
        std::string line;
        for (const auto argument : c.arguments) line += std::string(argument) + " ";
        const SaverRequest request = parseHackArguments(c.arguments, c.saverWindow);
        EXPECT_EQ(request.action, c.action) << line << (c.saverWindow ? c.saverWindow : "");
        // Compared for rows that do not run, too: after -root -help the target must read ownWindow
        // and 0, not the root window that -root asked for.
        EXPECT_EQ(request.target.kind, c.kind) << line;
        EXPECT_EQ(request.target.window, c.window) << line;
        // Wherever a hack draws, be it its own window, the root or a given one, it must leave
        // input alone.
        if (c.action == SaverAction::run) {
            EXPECT_EQ(request.target.input, InputRule::ignored) << line << ": reads keys";
        }
        // Only the presence of a message is required, so its wording can change without touching
        // the table.
        if (c.action == SaverAction::badUsage) {
            EXPECT_FALSE(request.problem.empty()) << line;
        }
    }
    // HackCase has no column for the display, so both spellings are checked here: the value as the
    // next argument, and joined by an equals sign.
    EXPECT_EQ(parseHackArguments(Args{"-display", ":5"}, nullptr).display, ":5");
    EXPECT_EQ(parseHackArguments(Args{"--display=host:1.0"}, nullptr).display, "host:1.0");
}

struct WindowsCase {
    Args arguments;
    SaverAction action;
    // Compared only where the action is run; the {} in the other rows is filler that no check
    // reads.
    ScreenTarget target;
};

TEST(WindowsSaverArguments, AsWindowsPassesThem) {
    const ScreenTarget fullScreen{TargetKind::fullScreen, 0, InputRule::anyInputEnds};
    // The four preview rows must all give this one target, however the id is written: 0x4d2 is 4 ×
    // 256 + 13 × 16 + 2 = 1234.
    const ScreenTarget preview{TargetKind::childWindow, 1234, InputRule::ignored};
    // The letter counts in either case, after a slash or a dash, but an argument must match whole:
    // /save is bad usage although it begins like /s. The preview's window may be the next argument
    // or follow a colon. No arguments at all ask for the settings here, whereas a hack without any
    // runs.
    const WindowsCase cases[] = {
        {{"/s"}, SaverAction::run, fullScreen},
        {{"/S"}, SaverAction::run, fullScreen},
        {{"-s"}, SaverAction::run, fullScreen},
        {{"-S"}, SaverAction::run, fullScreen},
        {{"/p", "1234"}, SaverAction::run, preview},
        {{"/P", "1234"}, SaverAction::run, preview},
        {{"/p:1234"}, SaverAction::run, preview},
        {{"-p", "0x4d2"}, SaverAction::run, preview},
        {{}, SaverAction::settings, {}},
        {{"/c"}, SaverAction::settings, {}},
        {{"/C"}, SaverAction::settings, {}},
        {{"/c:5678"}, SaverAction::settings, {}},
        {{"-c"}, SaverAction::settings, {}},
        {{"/a", "1234"}, SaverAction::nothing, {}},
        {{"/p"}, SaverAction::badUsage, {}},
        {{"/p", "0"}, SaverAction::badUsage, {}},
        {{"/p", "window"}, SaverAction::badUsage, {}},
        {{"/p:"}, SaverAction::badUsage, {}},
        {{"/p", "1", "2"}, SaverAction::badUsage, {}},
        {{"/s", "extra"}, SaverAction::badUsage, {}},
        {{"/save"}, SaverAction::badUsage, {}},
        {{"/x"}, SaverAction::badUsage, {}},
        {{"s"}, SaverAction::badUsage, {}},
        {{"/"}, SaverAction::badUsage, {}},
        {{"-root"}, SaverAction::badUsage, {}},
    };
    for (const WindowsCase& c : cases) {
        std::string line;
        for (const auto argument : c.arguments) line += std::string(argument) + " ";
        const SaverRequest request = parseWindowsSaverArguments(c.arguments);
        EXPECT_EQ(request.action, c.action) << line;
        if (c.action == SaverAction::run) {
            EXPECT_EQ(request.target, c.target) << line;
        }
    }
}

}  // namespace
}  // namespace swirl
