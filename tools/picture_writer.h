// SPDX-License-Identifier: MIT
#pragma once
// One output file's encoder, whatever its format, in one shape: start, each frame, finish, each
// adding the bytes to write next, so the frames stream out as they are made. A format that holds
// one picture takes one frame a file; one that holds an animation takes them all.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "tools/picture_format.h"

namespace swirl {

struct PictureSettings {
    int scale = 1;      // each screen pixel becomes scale × scale picture pixels
    int delayMs = 100;  // an animation frame's time on screen
};

class PictureWriter {
public:
    virtual ~PictureWriter() = default;
    // Each gives the library's error text when it fails; the writer is then of no further use.
    virtual std::optional<std::string> start(std::vector<uint8_t>& bytes) = 0;
    virtual std::optional<std::string> addFrame(const Framebuffer& frame, std::vector<uint8_t>& bytes) = 0;
    virtual std::optional<std::string> finish(std::vector<uint8_t>& bytes) = 0;

    std::vector<std::string> warnings;  // the library's, for the caller to tell and clear
};

std::unique_ptr<PictureWriter> makePictureWriter(PictureFormat format, const PictureSettings& settings);

// The screen's palette indices, row after row, with every pixel enlarged to scale × scale: what
// every format stores.
std::vector<uint8_t> scaledPixels(const Framebuffer& frame, int scale);

}  // namespace swirl
