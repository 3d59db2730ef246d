// SPDX-License-Identifier: MIT
// How far the pointer has gone since the saver first saw it.
#include "platform/pointer_travel.h"

#include <cstdlib>

namespace swirl {

bool movedAway(PointerTravel& travel, int32_t x, int32_t y) {
    if (!travel.anchored) {
        travel = {true, x, y};
        return false;
    }
    return std::abs(x - travel.anchorX) > kPointerSlack || std::abs(y - travel.anchorY) > kPointerSlack;
}

}  // namespace swirl
