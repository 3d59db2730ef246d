// SPDX-License-Identifier: MIT
#pragma once
// A folder of a test's own in TMPDIR, made by mkdtemp: unique however many suites run at once,
// in whatever PID namespaces (process ids repeat across them, names made of them collide).

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace swirl {

inline std::filesystem::path uniqueTemporaryFolder(const std::string& prefix) {
    std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(name.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
    return name;
}

}  // namespace swirl
