// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <string>

#include "platform/sdl/desktop_system.h"

namespace swirl {

void reportFailure(std::string_view line) {
    std::string text(line);
    text += '\n';
    // One write, so the line arrives whole even when other threads write too.
    [[maybe_unused]] const auto written = write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace swirl
