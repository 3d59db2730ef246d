// SPDX-License-Identifier: MIT
// The running program's own file, from GetModuleFileNameW.
#include <windows.h>

#include "platform/os/desktop_system.h"
#include "platform/os/windows/utf8.h"

namespace swirl {

std::string programFilePath() {
    // Long paths reach 32767 characters; a full buffer means the name was cut, so grow it.
    std::wstring path(MAX_PATH, L'\0');
    while (path.size() < 2 * 32768) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) break;
        if (length < path.size()) {
            path.resize(length);
            const std::string name = utf8From(path);
            return name.empty() ? "swirl" : name;
        }
        path.resize(path.size() * 2);
    }
    return "swirl";
}

}  // namespace swirl
