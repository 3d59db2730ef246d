// SPDX-License-Identifier: MIT
// Failure lines formatted into fixed storage.
#include "platform/sdl/failure_line.h"

#include <SDL.h>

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

bool sdlRanOutOfMemory() {
    // SDL_OutOfMemory() sets exactly this text; SDL 2 has no error codes to ask for instead.
    return SDL_strstr(SDL_GetError(), "Out of memory") != nullptr;
}

}  // namespace swirl
