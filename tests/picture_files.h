// SPDX-License-Identifier: MIT
#pragma once
// Pictures read back with the libraries' own readers, to compare with the page that made them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/framebuffer.h"

namespace swirl {

struct Picture {
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0;  // PNG only
    std::vector<Rgb> palette;
    std::vector<uint8_t> pixels;
};

// Empty (width 0) when the bytes are no PNG.
Picture decodePng(const std::vector<uint8_t>& bytes);
Picture readPng(const std::filesystem::path& path);

struct GifFrame {
    Picture picture;  // with the frame's local colour table
    int left = -1, top = -1;
    int delayHundredths = -1;
};

struct Animation {
    bool read = false;
    uint32_t width = 0, height = 0;
    bool hasGlobalPalette = false;
    bool loopsForever = false;
    std::vector<GifFrame> frames;
};

Animation readGif(const std::filesystem::path& path);

// The page after `steps` steps of a headless run, and its pixels row after row.
Framebuffer pageAfter(int64_t steps);
std::vector<uint8_t> pixelsOf(const Framebuffer& page);
std::vector<Rgb> paletteOf(const Framebuffer& page);

std::vector<uint8_t> fileBytes(const std::filesystem::path& path);

}  // namespace swirl
