// SPDX-License-Identifier: MIT
#pragma once
// The picture building up as a looping animated GIF, encoded frame by frame. Every frame is the
// whole screen with its own 256-entry local colour table, so the palette's drift shows exactly.

#include <memory>

#include "tools/picture_writer.h"

namespace swirl {

// Frames shown for settings.delayMs each (GIF counts hundredths of a second).
std::unique_ptr<PictureWriter> makeGifWriter(const PictureSettings& settings);

}  // namespace swirl
