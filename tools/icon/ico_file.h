// SPDX-License-Identifier: MIT
#pragma once
// A Windows icon file (.ico) holding the icon in several sizes, for the Windows programs' resources.

#include <string>
#include <vector>

#include "tools/icon/icon_picture.h"

namespace swirl {

// Writes the icons (square, 1 to 256 pixels, opaque) to PATH: those under 256 pixels as 32-bit
// bitmaps, which every version of Windows reads, the 256 one as PNG, as Windows keeps it.
// False, with a line on stderr, when it cannot be written.
bool writeIcoFile(const std::string& path, const std::vector<RgbPicture>& icons);

}  // namespace swirl
