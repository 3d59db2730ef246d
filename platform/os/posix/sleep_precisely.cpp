// SPDX-License-Identifier: MIT
// A precise sleep on POSIX systems: an absolute deadline on the monotonic clock.
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <time.h>

#include <cerrno>

#include "platform/os/desktop_system.h"

namespace swirl {

void sleepPrecisely(int32_t milliseconds) {
    if (milliseconds <= 0) return;
#if defined(__linux__)
    // Linux adds a default 50 µs timer slack to every pause; slack is per thread.
    thread_local const bool slackSet = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)slackSet;
#endif
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    // An absolute deadline keeps a signal's interruption from lengthening the pause.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

}  // namespace swirl
