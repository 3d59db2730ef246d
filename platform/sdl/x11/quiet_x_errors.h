// SPDX-License-Identifier: MIT
#pragma once
// Asking X about a window that may be gone: while one of these lives, the errors of the
// requests made on `display` are the caller's to expect, not display faults that end the program.

#include <X11/Xlib.h>

namespace swirl {

class QuietXErrors {
public:
    explicit QuietXErrors(Display* display) : display_(display) {
        XSync(display_, False);  // errors of earlier requests still go to the handler before
        before_ = XSetErrorHandler(ignore);
    }
    ~QuietXErrors() {
        XSync(display_, False);  // the answers to our own requests, while errors are still ignored
        XSetErrorHandler(before_);
    }
    QuietXErrors(const QuietXErrors&) = delete;
    QuietXErrors& operator=(const QuietXErrors&) = delete;

private:
    static int ignore(Display*, XErrorEvent*) { return 0; }
    Display* display_;
    XErrorHandler before_ = nullptr;
};

}  // namespace swirl
