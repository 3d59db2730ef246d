// SPDX-License-Identifier: MIT
#pragma once
// Palette entries from packed colours (three 6-bit intensities), and the default palette
// a screen opens with.

#include <array>
#include <cstdint>

#include "platform/framebuffer.h"

namespace swirl {

// 6-bit intensity 0..63 to 8-bit display intensity, truncated: 16 gives 64, 63 gives 255.
constexpr uint8_t displayIntensity(uint32_t sixBit) { return static_cast<uint8_t>((sixBit & 63u) * 255u / 63u); }

// Red in bits 0-5, green in 8-13, blue in 16-21; other bits are ignored.
constexpr Rgb displayColour(uint32_t packedColour) {
    return {displayIntensity(packedColour), displayIntensity(packedColour >> 8), displayIntensity(packedColour >> 16)};
}

// Sets one entry and marks every row changed; an index outside 0..255 changes nothing.
void setPaletteEntryOn(Framebuffer& frame, int32_t index, uint32_t packedColour);

// The classic 256-colour default: 16 text colours, 16 greys, 216 hue rings, 8 black.
const std::array<Rgb, kPaletteSize>& defaultPalette();

}  // namespace swirl
