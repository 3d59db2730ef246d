// SPDX-License-Identifier: MIT
// SIGINT, SIGTERM and SIGHUP as a request to stop: a flag and a byte down the window thread's
// wake-up pipe.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/os/desktop_system.h"

namespace swirl {

namespace {

std::atomic<bool> stopRaised{false};
std::atomic<int> wakeChannel{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

// Only what is safe in a signal handler: a flag and one byte down a pipe.
void onStopSignal(int) {
    const int savedErrno = errno;
    stopRaised.store(true);
    const int channel = wakeChannel.load();
    if (channel >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = write(channel, &byte, 1);
    }
    errno = savedErrno;
}

sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

}  // namespace

void catchStopSignals(int wakeFd) {
    wakeChannel.store(wakeFd);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The terminal closed ends it as a close request too, unless it was started under nohup.
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
}

bool stopSignalRaised() { return stopRaised.load(std::memory_order_relaxed); }

void keepStopSignalsAway() {
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

}  // namespace swirl
