// SPDX-License-Identifier: MIT
#pragma once
// How far the pointer has gone since a screen saver first saw it: a slight jolt of the desk
// does not end the saver, a real movement does.

#include <cstdint>

namespace swirl {

// Further than this from where the saver first saw the pointer, in either direction, ends it.
inline constexpr int kPointerSlack = 4;

struct PointerTravel {
    bool anchored = false;
    int32_t anchorX = 0, anchorY = 0;
};

// The pointer is at (x, y) now; true once it is more than kPointerSlack pixels along either axis
// from the first position noted.
bool movedAway(PointerTravel& travel, int32_t x, int32_t y);

}  // namespace swirl
