// SPDX-License-Identifier: MIT
// The handlers that note a stop or remove the unfinished file, and the record of that file.
#include "tools/stop_cleanup.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace swirl {

namespace {

// A signal handler can reach nothing but globals of these types.
volatile std::sig_atomic_t caughtStop = 0;
volatile std::sig_atomic_t hasUnfinishedFile = 0;
char unfinishedFile[PATH_MAX];  // written only while the handled signals are blocked

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Every other signal whose default action ends the process, but for the program's own faults.
constexpr int kEndingSignals[] = {
    SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGABRT, SIGPROF, SIGVTALRM, SIGXCPU,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

bool isStopSignal(int signal) {
    for (const int stop : kStopSignals)
        if (signal == stop) return true;
    return false;
}

void onSignal(int signal) {
    const int savedErrno = errno;
    if (isStopSignal(signal) && caughtStop == 0) {
        caughtStop = signal;
        errno = savedErrno;
        return;
    }
    if (hasUnfinishedFile != 0) unlink(unfinishedFile);
    // Ends by the signal itself once this handler returns and the signal is unblocked.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
    errno = savedErrno;
}

template <typename Each>
void forEachHandledSignal(Each each) {
    for (const int signal : kStopSignals) each(signal);
    for (const int signal : kEndingSignals) each(signal);
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
#endif
}

// Keeps the handlers off the record of the unfinished file while it changes.
struct HandlersHeldOff {
    sigset_t previous{};
    HandlersHeldOff() {
        sigset_t all;
        sigemptyset(&all);
        forEachHandledSignal([&](int signal) { sigaddset(&all, signal); });
        pthread_sigmask(SIG_BLOCK, &all, &previous);
    }
    ~HandlersHeldOff() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    HandlersHeldOff(const HandlersHeldOff&) = delete;
    HandlersHeldOff& operator=(const HandlersHeldOff&) = delete;
};

}  // namespace

void removeUnfinishedFileOnSignals() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    forEachHandledSignal([&](int signal) {
        struct sigaction inherited {};
        sigaction(signal, nullptr, &inherited);
        if (inherited.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);  // nohup's SIGHUP stays ignored
    });
    std::signal(SIGXFSZ, SIG_IGN);
}

int stopSignal() { return caughtStop; }

int createUnfinishedFile(std::string& name) {
    if (name.size() >= sizeof unfinishedFile) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const HandlersHeldOff heldOff;
    std::memcpy(unfinishedFile, name.c_str(), name.size() + 1);
    const int descriptor = mkostemp(unfinishedFile, O_CLOEXEC);
    if (descriptor < 0) return -1;
    hasUnfinishedFile = 1;
    name = unfinishedFile;
    return descriptor;
}

int renameUnfinishedFile(const std::string& target) {
    const HandlersHeldOff heldOff;
    if (hasUnfinishedFile == 0) {
        errno = ENOENT;
        return -1;
    }
    const int result = rename(unfinishedFile, target.c_str());
    if (result == 0) hasUnfinishedFile = 0;
    return result;
}

void removeUnfinishedFile() {
    const HandlersHeldOff heldOff;
    if (hasUnfinishedFile == 0) return;
    const int savedErrno = errno;
    unlink(unfinishedFile);
    hasUnfinishedFile = 0;
    errno = savedErrno;
}

}  // namespace swirl
