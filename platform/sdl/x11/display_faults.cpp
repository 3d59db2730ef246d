// SPDX-License-Identifier: MIT
// The X11 side of display faults: Xlib's handlers, and why an X display cannot be opened. The
// lines are built without allocating: memory running out is one of the faults.
#include "platform/sdl/x11/x11_parts.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "platform/os/desktop_system.h"

namespace swirl {

namespace {

// What a failed allocation inside Xlib looks like from its handler: the errno malloc left, or
// too little left to go on with.
bool outOfMemoryNow() { return errno == ENOMEM || !addressSpaceLeft(size_t{1} << 20); }

int onConnectionLost(Display* display) {
    const bool noMemory = outOfMemoryNow();
    const char* name = DisplayString(display);
    FailureLine line;
    formatLine(line, noMemory ? "swirl: out of memory while talking to the display %s" : "swirl: lost the connection to the display %s",
               name != nullptr ? name : "");
    endWithLine(line.text);
}

int onRequestRefused(Display* display, XErrorEvent* error) {
    FailureLine line;
    if (error->error_code == BadAlloc) {
        formatLine(line, "swirl: the display %s is out of memory (request %d.%d)", DisplayString(display),
                   static_cast<int>(error->request_code), static_cast<int>(error->minor_code));
        endWithLine(line.text);
    }
    char what[256] = {};
    XGetErrorText(display, error->error_code, what, sizeof what);
    formatLine(line, "swirl: the display refused a request: %s (request %d.%d)", what, static_cast<int>(error->request_code),
               static_cast<int>(error->minor_code));
    endWithLine(line.text);
}

// "host:number", "host:number.screen" or ":number": what Xlib takes for a display's name.
bool isDisplayName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    if (colon == nullptr) return false;
    const char* number = colon + 1;
    const size_t digits = std::strspn(number, "0123456789");
    if (digits == 0) return false;
    if (number[digits] == '\0') return true;
    if (number[digits] != '.') return false;
    const char* screen = number + digits + 1;
    const size_t screenDigits = std::strspn(screen, "0123456789");
    return screenDigits > 0 && screen[screenDigits] == '\0';
}

// The first line of what a server said, into `out` (empty when there is not the memory to read it).
void firstLineSaid(char* out, size_t size) {
    out[0] = '\0';
    try {
        const std::string text = releaseErrorOutput();
        const size_t start = text.find_first_not_of(" \t\r\n");
        if (start == std::string::npos) return;
        const size_t end = text.find_first_of("\r\n", start);
        const size_t length = std::min(size - 1, (end == std::string::npos ? text.size() : end) - start);
        std::memcpy(out, text.data() + start, length);
        out[length] = '\0';
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

// No way back from either handler's fault: Xlib would end the program itself, through exit, on
// whatever thread met it, and exit would then wait for that very thread; endWithLine does not.
void handleX11Faults() {
    XSetIOErrorHandler(onConnectionLost);
    XSetErrorHandler(onRequestRefused);
}

void whyXDisplayFails(const char* name, FailureLine& why) {
    if (!isDisplayName(name)) return formatLine(why, "\"%s\" is not the name of a display", name);
    holdBackErrorOutput();  // a server's reason for refusing is written to stderr directly
    errno = 0;
    Display* display = XOpenDisplay(name);
    const int connectErrno = errno;
    if (display != nullptr) XCloseDisplay(display);
    char said[256];
    firstLineSaid(said, sizeof said);
    if (connectErrno == ENOMEM) return formatLine(why, "out of memory while opening the display %s", name);
    if (display != nullptr) return formatLine(why, "the display %s opens, but SDL did not take it: %s", name, SDL_GetError());
    if (said[0] != '\0') return formatLine(why, "the display %s refused the connection: %s", name, said);
    if (connectErrno != 0) return formatLine(why, "no X server answers at %s (%s)", name, std::strerror(connectErrno));
    formatLine(why, "no X server answers at %s", name);
}

}  // namespace swirl
