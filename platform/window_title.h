#pragma once

#include <string>
#include <string_view>

namespace swirl {

// The file name without its directory and without its extension (from the last full stop).
std::string windowTitleFor(std::string_view programPath);

// The path of the running program's file, or "swirl" where it cannot be found.
std::string programFilePath();

}  // namespace swirl
