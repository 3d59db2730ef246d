// SPDX-License-Identifier: MIT
// swirl-saver: the demo as a screen saver. On X11 a hack for the saver daemons, drawing into
// the window it is given until they end it; on Windows a .scr taking /s, /p HWND and /c.

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/main_loop.h"
#include "app/saver_options.h"
#include "app/screen_kit.h"
#include "platform/notice.h"
#include "platform/os/desktop_system.h"
#include "platform/screen_target.h"

namespace {

constexpr std::string_view kHackHelp =
    "Draws swirl's picture as a screen saver: into the window named by XSCREENSAVER_WINDOW,\n"
    "the root window with -root, or the window -window-id names (decimal or 0x hex); with\n"
    "none of them, into a window of its own. It reads no keys: SIGTERM, SIGINT or SIGHUP, or\n"
    "the window going away, end it.\n"
    "\n"
    "  -root            draw on the root window\n"
    "  -window-id ID    draw into the window ID\n"
    "  -display NAME    the X display to use instead of $DISPLAY\n"
    "  -h, --help       show this and end\n"
    "  --version        show the version and end\n"
    "\n"
    "Exit status: 0 when ended, 1 when the display fails, 2 for bad usage.\n";

int show(const swirl::SaverRequest& request, std::string_view usage, std::string_view program) {
    switch (request.action) {
        case swirl::SaverAction::help:
            std::printf("%.*s\n\n%.*s", static_cast<int>(usage.size()), usage.data(), static_cast<int>(kHackHelp.size()),
                        kHackHelp.data());
            return 0;
        case swirl::SaverAction::version: std::printf("%.*s %s\n", static_cast<int>(program.size()), program.data(), SWIRL_VERSION); return 0;
        case swirl::SaverAction::badUsage:
            std::fprintf(stderr, "%.*s: %s\n%.*s\n", static_cast<int>(program.size()), program.data(), request.problem.c_str(),
                         static_cast<int>(usage.size()), usage.data());
            return 2;
        case swirl::SaverAction::settings:
            swirl::showNotice("swirl", "This screen saver has no settings: it shows swirl's picture as it builds up.");
            return 0;
        case swirl::SaverAction::nothing: return 0;
        case swirl::SaverAction::run: break;
    }
    swirl::setScreenTarget(request.target);
    swirl::MainLoop loop{};
    swirl::ScreenKit kit;
    return swirl::runMainLoop(loop, kit);
}

}  // namespace

#ifdef _WIN32
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::vector<std::string_view> arguments(__argv + 1, __argv + __argc);
    const swirl::SaverRequest request = swirl::parseWindowsSaverArguments(arguments);
    if (request.action == swirl::SaverAction::badUsage) {
        // A windowed program has no terminal to say it on.
        swirl::showNotice("swirl", request.problem + "\n" + std::string(swirl::kWindowsSaverUsage));
        return 2;
    }
    // Windows starts a preview by itself, in the settings' dialog: a failure there ends it
    // with status 1 and no box to wait for a click.
    if (request.target.kind == swirl::TargetKind::childWindow) swirl::reportFailuresUnattended();
    return show(request, swirl::kWindowsSaverUsage, "swirl.scr");
}
#else
int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const swirl::SaverRequest request = swirl::parseHackArguments(arguments, std::getenv("XSCREENSAVER_WINDOW"));
    // Before the kit opens the display: it follows $DISPLAY as every X11 program does.
    if (!request.display.empty()) setenv("DISPLAY", request.display.c_str(), 1);
    // In a saver daemon's log a line beginning "swirl:" reads as the daemon's own hack of that name.
    swirl::nameFailureLines("swirl-saver");
    return show(request, swirl::kHackUsage, "swirl-saver");
}
#endif
