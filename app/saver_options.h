// SPDX-License-Identifier: MIT
#pragma once
// The screen saver's command line, in the forms the saver daemons pass: an X11 hack's options
// (-root, -window-id ID, the XSCREENSAVER_WINDOW variable) and a Windows .scr's (/s, /p HWND, /c).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/screen_target.h"

namespace swirl {

enum class SaverAction {
    run,       // show the picture in `target`
    help,      // print the usage and end with status 0
    version,   // print the version and end with status 0
    settings,  // Windows: say there are no settings
    nothing,   // Windows: a request the saver has nothing to do for (/a, a password change)
    badUsage,  // say `problem` and the usage, end with status 2
};

struct SaverRequest {
    SaverAction action = SaverAction::run;
    ScreenTarget target;
    std::string display;  // X11: -display NAME, empty for $DISPLAY
    std::string problem;
};

// A window id as given: decimal or 0x hex, not 0.
std::optional<uint64_t> parseWindowId(std::string_view text);

// The arguments after the program's name; `saverWindow` is XSCREENSAVER_WINDOW's value, or null.
// -window-id wins over XSCREENSAVER_WINDOW, which wins over -root (the daemons pass both);
// with none of them the saver shows its own window.
SaverRequest parseHackArguments(std::span<const std::string_view> arguments, const char* saverWindow);

// The arguments after the program's name, as Windows passes them to a screen saver.
SaverRequest parseWindowsSaverArguments(std::span<const std::string_view> arguments);

inline constexpr std::string_view kHackUsage = "usage: swirl-saver [-root | -window-id ID] [-h | --help] [--version]";
inline constexpr std::string_view kWindowsSaverUsage = "usage: swirl.scr [/s | /p HWND | /c]";

}  // namespace swirl
