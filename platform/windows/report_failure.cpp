// SPDX-License-Identifier: MIT
#include <windows.h>

#include "platform/sdl/desktop_system.h"
#include "platform/windows/utf8.h"

namespace swirl {

// A windowed program's stderr goes nowhere a person looks: the line is shown in a box instead.
void reportFailure(std::string_view line) {
    MessageBoxW(nullptr, wideFrom(line).c_str(), L"swirl", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace swirl
