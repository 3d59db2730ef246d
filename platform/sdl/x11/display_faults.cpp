// SPDX-License-Identifier: MIT
// The X11 side of display faults: Xlib's handlers, and why an X display cannot be opened.
#include "platform/sdl/x11/x11_faults.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os/desktop_system.h"

namespace swirl {

namespace {

std::string firstLine(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    const size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// No way back from either: Xlib would end the program itself, through exit, on whatever thread met
// the fault; exit would then wait for that very thread.
[[noreturn]] void endWith(const std::string& line) {
    reportFailure(line);
    _exit(1);
}

int onConnectionLost(Display* display) {
    const char* name = DisplayString(display);
    endWith(std::string("swirl: lost the connection to the display ") + (name != nullptr ? name : ""));
}

int onRequestRefused(Display* display, XErrorEvent* error) {
    char what[256] = {};
    XGetErrorText(display, error->error_code, what, sizeof what);
    endWith("swirl: the display refused a request: " + std::string(what) + " (request " +
            std::to_string(static_cast<int>(error->request_code)) + "." + std::to_string(static_cast<int>(error->minor_code)) + ")");
}

// "host:number", "host:number.screen" or ":number": what Xlib takes for a display's name.
bool isDisplayName(const std::string& name) {
    const size_t colon = name.rfind(':');
    if (colon == std::string::npos) return false;
    const std::string number = name.substr(colon + 1);
    const size_t dot = number.find('.');
    const auto allDigits = [](const std::string& part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    };
    return allDigits(number.substr(0, dot)) && (dot == std::string::npos || allDigits(number.substr(dot + 1)));
}

}  // namespace

void handleX11Faults() {
    XSetIOErrorHandler(onConnectionLost);
    XSetErrorHandler(onRequestRefused);
}

// Tries the X display itself: SDL says no more than that it found none.
std::string whyXDisplayFails(const std::string& name) {
    if (!isDisplayName(name)) return "\"" + name + "\" is not the name of a display";
    holdBackErrorOutput();  // a server's reason for refusing is written to stderr directly
    errno = 0;
    Display* display = XOpenDisplay(name.c_str());
    const int connectErrno = errno;
    if (display != nullptr) XCloseDisplay(display);
    const std::string said = firstLine(releaseErrorOutput());
    if (display != nullptr) return "the display " + name + " opens, but SDL did not take it";
    if (!said.empty()) return "the display " + name + " refused the connection: " + said;
    if (connectErrno != 0) return "no X server answers at " + name + " (" + std::strerror(connectErrno) + ")";
    return "no X server answers at " + name;
}

}  // namespace swirl
