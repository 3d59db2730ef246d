// SPDX-License-Identifier: MIT
#pragma once
// What the desktop kit needs of the operating system itself, beside SDL. Each system has its
// own folder implementing these: platform/linux/ and platform/windows/.

#include <cstdint>
#include <string>
#include <string_view>

namespace swirl {

// Suspends the calling thread for that many milliseconds, as precisely as the system allows.
void sleepPrecisely(int32_t milliseconds);

// The path of the running program's file, or "swirl" where it cannot be found.
std::string programFilePath();

// Tells the person why the demo cannot go on, in one line ("swirl: ..."): on stderr where a
// terminal may see it; where a windowed program has none, in a message box.
void reportFailure(std::string_view line);

}  // namespace swirl
