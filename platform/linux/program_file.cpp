// SPDX-License-Identifier: MIT
#include <filesystem>
#include <system_error>

#include "platform/sdl/desktop_system.h"

namespace swirl {

// Resolves the kernel's link to the running executable; the error_code overload reports failure
// without throwing, which leaves the fallback name.
std::string programFilePath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "swirl" : path.string();
}

}  // namespace swirl
