// SPDX-License-Identifier: MIT
#pragma once
// A failure line built in place, without allocating: it must get out when memory has run out.

#include <cstddef>

namespace swirl {

struct FailureLine {
    char text[400] = {};
};

// Replaces the line's text, printf-style, cut to fit.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void formatLine(FailureLine& line, const char* pattern, ...);

// Tells the person the line and ends the program at once, status 1, from whichever thread met
// the failure: no exit handlers, which could wait for the very thread that calls this.
[[noreturn]] void endWithLine(const char* text);

}  // namespace swirl
