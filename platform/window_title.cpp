// SPDX-License-Identifier: MIT
// The window's title from the program's file name.
#include "platform/window_title.h"

namespace swirl {

std::string windowTitleFor(std::string_view programPath) {
#ifdef _WIN32
    const size_t slash = programPath.find_last_of("\\/");
#else
    const size_t slash = programPath.find_last_of('/');
#endif
    std::string_view name = slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

}  // namespace swirl
