// SPDX-License-Identifier: MIT
#pragma once
// The window's title, from the program's file name.

#include <string>
#include <string_view>

namespace swirl {

// The file name without its directory and without its extension (from the last full stop).
// On Windows a backslash ends a directory too.
std::string windowTitleFor(std::string_view programPath);

}  // namespace swirl
