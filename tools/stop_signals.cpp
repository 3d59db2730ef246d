// SPDX-License-Identifier: MIT
// The stop signals of a render, caught into one flag.
#include "tools/stop_signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace swirl {

namespace {

// A signal handler can reach nothing but a global of this type.
volatile std::sig_atomic_t caughtSignal = 0;

void noteStopSignal(int signal) { caughtSignal = signal; }

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int stopSignal() { return caughtSignal; }

}  // namespace swirl
