// SPDX-License-Identifier: MIT
// The running program's own path, for the window title.
#include <filesystem>
#include <system_error>

#include "platform/os/desktop_system.h"

namespace swirl {

std::string programFilePath() {
    // Linux's own link; other systems have none the kit relies on, and get the plain name.
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "swirl" : path.string();
}

}  // namespace swirl
