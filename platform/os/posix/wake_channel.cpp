// SPDX-License-Identifier: MIT
// The window thread's wake-up pipe, its thread's name and how long it may take to stop, on POSIX.
#include <fcntl.h>
#include <unistd.h>

#ifdef __linux__
#include <pthread.h>
#endif

#include "platform/os/desktop_system.h"

namespace swirl {

void openWakeChannel(WakeChannel& channel) {
    if (channel.readEnd >= 0) return;  // kept from an earlier screen: a signal may write to it at any time
    int ends[2];
    if (pipe(ends) != 0) return;
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    channel.readEnd = ends[0];
    channel.writeEnd = ends[1];
}

void wakeUp(const WakeChannel& channel) {
    if (channel.writeEnd < 0) return;
    const char byte = 1;
    [[maybe_unused]] const auto written = write(channel.writeEnd, &byte, 1);
}

void drainWakeChannel(const WakeChannel& channel) {
    char drain[16];
    while (read(channel.readEnd, drain, sizeof drain) > 0) {
    }
}

void nameThisThread(const char* name) {
#ifdef __linux__
    pthread_setname_np(pthread_self(), name);
#else
    (void)name;
#endif
}

int32_t longestWindowAnswerMs() { return 1000; }

}  // namespace swirl
