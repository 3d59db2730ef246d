// SPDX-License-Identifier: MIT
// The one failure line on Windows, shown in a message box, or on stderr alone when no one watches.
#include <windows.h>

#include <atomic>

#include "platform/os/desktop_system.h"
#include "platform/os/windows/utf8.h"

namespace swirl {

namespace {

// Set once, before the kit starts; read from whichever thread meets a failure.
constinit std::atomic<bool> unattended{false};

}  // namespace

// A windowed program's stderr goes nowhere a person looks: the line is shown in a box instead,
// unless no person is there to close it. Either way it goes to stderr too, where a test reads it.
void reportFailure(std::string_view line) {
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    if (errors != nullptr && errors != INVALID_HANDLE_VALUE) {
        // From the caller's own characters: no allocation, as when memory has run out.
        DWORD written = 0;
        WriteFile(errors, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        WriteFile(errors, "\n", 1, &written, nullptr);
    }
    if (unattended.load()) return;
    MessageBoxW(nullptr, wideFrom(line).c_str(), L"swirl", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

void reportFailuresUnattended() { unattended.store(true); }

// The box has its title, and Windows' saver lines go to no log a daemon keeps: nothing to rename.
void nameFailureLines(const char*) {}

// Nothing to hold back: SDL tries only Windows' own window system here, and says nothing on
// stderr on the way, which no person would see anyway.
void holdBackErrorOutput() {}
std::string releaseErrorOutput() { return {}; }

}  // namespace swirl
