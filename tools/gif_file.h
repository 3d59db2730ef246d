// SPDX-License-Identifier: MIT
#pragma once
// The picture building up as a looping animated GIF, encoded frame by frame in memory. Every
// frame is the whole screen with its own 256-entry local colour table, so the palette's drift
// shows exactly. After each call the caller writes out `bytes` and clears them, so the frames
// stream out as they are made.

#include <gif_lib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/framebuffer.h"

namespace swirl {

struct GifAnimation {
    GifFileType* gif = nullptr;                   // giflib's writer, appending to *bytes
    std::unique_ptr<std::vector<uint8_t>> bytes;  // on the heap: giflib keeps its address
    int scale = 1;
    int delayHundredths = 10;  // GIF counts frame delays in hundredths of a second
};

// Each call gives giflib's error text when it fails.
std::optional<std::string> startGif(GifAnimation& animation, int scale, int delayHundredths);
std::optional<std::string> addGifFrame(GifAnimation& animation, const Framebuffer& frame);
// Ends the file and frees the writer.
std::optional<std::string> finishGif(GifAnimation& animation);
// Frees the writer of an animation that will not be finished.
void discardGif(GifAnimation& animation);

}  // namespace swirl
