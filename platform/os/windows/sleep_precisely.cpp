// SPDX-License-Identifier: MIT
// A precise sleep on Windows: a high-resolution waitable timer, or Sleep where there is none.
#include <windows.h>
#include <timeapi.h>

#include "platform/os/desktop_system.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace swirl {

namespace {

// Windows wakes sleeping threads on its timer tick, 15.6 ms by default, so a plain Sleep(5)
// would last a whole tick and cut the demo to about 64 cycles a second. A high-resolution
// waitable timer wakes on time without changing the tick for the whole system. Systems older
// than Windows 10 1803 refuse the flag; there the tick is raised to 1 ms instead, once, for
// the rest of the program's life, and a plain timer serves.
struct PauseTimer {
    HANDLE handle = nullptr;
    PauseTimer() {
        handle = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (handle != nullptr) return;
        static const bool tickRaised = timeBeginPeriod(1) == TIMERR_NOERROR;
        (void)tickRaised;
        handle = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    ~PauseTimer() {
        if (handle != nullptr) CloseHandle(handle);
    }
    PauseTimer(const PauseTimer&) = delete;
    PauseTimer& operator=(const PauseTimer&) = delete;
};

}  // namespace

void sleepPrecisely(int32_t milliseconds) {
    if (milliseconds <= 0) return;
    thread_local const PauseTimer timer;  // one wait at a time on a timer: one for each thread
    LARGE_INTEGER due{};
    due.QuadPart = -static_cast<LONGLONG>(milliseconds) * 10000;  // relative, in 100 ns units
    if (timer.handle != nullptr && SetWaitableTimer(timer.handle, &due, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(timer.handle, INFINITE);
    } else {
        Sleep(static_cast<DWORD>(milliseconds));
    }
}

}  // namespace swirl
