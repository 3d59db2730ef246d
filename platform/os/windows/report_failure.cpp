// SPDX-License-Identifier: MIT
// The one failure line on Windows, shown in a message box.
#include <windows.h>

#include "platform/os/desktop_system.h"
#include "platform/os/windows/utf8.h"

namespace swirl {

// A windowed program's stderr goes nowhere a person looks: the line is shown in a box instead.
void reportFailure(std::string_view line) {
    MessageBoxW(nullptr, wideFrom(line).c_str(), L"swirl", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// Nothing to hold back: SDL tries only Windows' own window system here, and says nothing on
// stderr on the way, which no person would see anyway.
void holdBackErrorOutput() {}
std::string releaseErrorOutput() { return {}; }

}  // namespace swirl
