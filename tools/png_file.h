// SPDX-License-Identifier: MIT
#pragma once
// The page as an 8-bit palette PNG, written to a temporary file beside the target and renamed
// into place, so a failure never leaves a partial picture under the target's name.

#include <string>

#include "platform/framebuffer.h"

namespace swirl {

// Empty when written; otherwise what went wrong.
std::string writePalettePng(const Framebuffer& frame, int scale, const std::string& path);

// Empty when files can be created in the directory that `path` names a file in.
std::string checkWritableDirectory(const std::string& path);

}  // namespace swirl
