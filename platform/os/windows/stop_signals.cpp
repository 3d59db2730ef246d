// SPDX-License-Identifier: MIT
// Console Ctrl+C, Ctrl+Break, close and the end of the session as a request to stop.
#include <windows.h>

#include <atomic>

#include "platform/os/desktop_system.h"

namespace swirl {

namespace {

std::atomic<bool> stopRaised{false};

// Windows calls this on a thread of its own when the console the demo was started from, if
// any, is sent Ctrl+C or Ctrl+Break or is closed, or the session ends.
BOOL WINAPI onConsoleControl(DWORD event) {
    stopRaised.store(true);
    switch (event) {
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // Returning would end the process at once: wait instead while the demo ends itself,
            // at its next step; its exit ends this thread too.
            Sleep(INFINITE);
            return TRUE;
        default: return TRUE;
    }
}

}  // namespace

// There is no pipe to wake on Windows (wakeFd is -1): the window thread looks at the flag at
// least every refresh.
void catchStopSignals(int) { SetConsoleCtrlHandler(onConsoleControl, TRUE); }

bool stopSignalRaised() { return stopRaised.load(std::memory_order_relaxed); }

// Console events arrive on a thread of their own and cut no other thread's calls short.
void keepStopSignalsAway() {}

}  // namespace swirl
