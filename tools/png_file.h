// SPDX-License-Identifier: MIT
#pragma once
// The page as an 8-bit palette PNG, encoded in memory; writing it is the output's job.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/framebuffer.h"
#include "tools/picture_writer.h"

namespace swirl {

// Each screen pixel becomes scale × scale picture pixels. libpng's warnings are added to
// `warnings`; its error, if any, is the text returned.
std::variant<std::vector<uint8_t>, std::string> encodePalettePng(const Framebuffer& frame, int scale,
                                                                 std::vector<std::string>& warnings);

// A PNG file holds one picture: its one frame is the whole file.
std::unique_ptr<PictureWriter> makePngWriter(const PictureSettings& settings);

}  // namespace swirl
