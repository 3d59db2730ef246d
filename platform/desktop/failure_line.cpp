// SPDX-License-Identifier: MIT
// Failure lines formatted into fixed storage.
#include "platform/desktop/failure_line.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/os/desktop_system.h"

namespace swirl {

void formatLine(FailureLine& line, const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(line.text, sizeof line.text, pattern, arguments);
    va_end(arguments);
}

void endWithLine(const char* text) {
    reportFailure(text);
    std::_Exit(1);
}

}  // namespace swirl
