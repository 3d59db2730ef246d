// SPDX-License-Identifier: MIT
#pragma once
// The page as an 8-bit palette PNG, encoded in memory; writing it is the output's job.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/framebuffer.h"

namespace swirl {

// Each screen pixel becomes scale × scale picture pixels. libpng's warnings are added to
// `warnings`; its error, if any, is the text returned.
std::variant<std::vector<uint8_t>, std::string> encodePalettePng(const Framebuffer& frame, int scale,
                                                                 std::vector<std::string>& warnings);

}  // namespace swirl
