// SPDX-License-Identifier: MIT
// Standard streams on Windows: nothing to keep open.
#include "platform/os/desktop_system.h"

namespace swirl {

// Nothing to do: a windowed program often starts with no standard handles at all, and the
// kit's own connections are handles of their own, never standard stream numbers; failures go to
// a message box, not to stderr.
void keepStandardStreamsOpen() {}

}  // namespace swirl
