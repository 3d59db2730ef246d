// SPDX-License-Identifier: MIT
// Session buses on Windows: there are none to keep off.
#include "platform/os/desktop_system.h"

namespace swirl {

void keepOffSessionBus() {}

}  // namespace swirl
