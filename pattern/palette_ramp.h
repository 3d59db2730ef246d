// SPDX-License-Identifier: MIT
#pragma once
// The 64-entry mirrored colour ramp: built at start-up and, from the 33 768th step on,
// rebuilt every 1000 steps one level further along a back-and-forth course.

#include <cstdint>

namespace swirl {

struct PaletteRamp {
    int32_t level;
    int16_t levelStep;
    int32_t base;
    int16_t baseStep;
    int16_t paletteTick;
};

// Packed colour: blue × 65536 + green × 256 + red, each 0..63.
constexpr uint32_t packColour(uint32_t red, uint32_t green, uint32_t blue) { return blue << 16 | green << 8 | red; }

// Level 0 is a dark red, level 31 a blue.
constexpr uint32_t rampColour(int32_t level) {
    const auto l = static_cast<uint32_t>(level);
    const uint32_t half = l / 2;
    return packColour(16 - half, half, l);
}

// setPaletteEntry(index, packedColour) for indices 0..63, in the order 0, 63, 1, 62, ..., 31, 32.
template <class SetPaletteEntry>
void buildRamp(PaletteRamp& ramp, SetPaletteEntry&& setPaletteEntry) {
    for (int32_t k = 0; k < 32; ++k) {
        ramp.level += int32_t{ramp.levelStep};
        if (ramp.level == 31) {
            ramp.levelStep = -1;
        } else if (ramp.level == 0) {
            ramp.levelStep = +1;
        }
        const uint32_t colour = rampColour(ramp.level);
        setPaletteEntry(k, colour);
        setPaletteEntry(63 - k, colour);
    }
}

template <class SetPaletteEntry>
void startRamp(PaletteRamp& ramp, SetPaletteEntry&& setPaletteEntry) {
    ramp = PaletteRamp{0, +1, 0, +1, INT16_MIN};  // the low start puts the first rebuild 33 768 steps out
    buildRamp(ramp, setPaletteEntry);
}

template <class SetPaletteEntry>
void tickRamp(PaletteRamp& ramp, SetPaletteEntry&& setPaletteEntry) {
    ramp.paletteTick = static_cast<int16_t>(ramp.paletteTick + 1);
    if (ramp.paletteTick != 1000) return;
    ramp.paletteTick = 0;
    ramp.levelStep = +1;
    ramp.base += int32_t{ramp.baseStep};
    ramp.level = ramp.base;
    if (ramp.base == 30) {
        ramp.baseStep = -1;
    } else if (ramp.base == 1) {
        ramp.baseStep = +1;
    }
    buildRamp(ramp, setPaletteEntry);
}

}  // namespace swirl
