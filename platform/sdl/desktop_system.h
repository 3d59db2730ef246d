// SPDX-License-Identifier: MIT
#pragma once
// What the desktop kit needs of the operating system itself, beside SDL. Each system has its
// own folder implementing these: platform/linux/ and platform/windows/.

#include <cstdint>
#include <string>

namespace swirl {

// Suspends the calling thread for that many milliseconds, as precisely as the system allows.
void sleepPrecisely(int32_t milliseconds);

// The path of the running program's file, or "swirl" where it cannot be found.
std::string programFilePath();

}  // namespace swirl
