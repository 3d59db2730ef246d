// SPDX-License-Identifier: MIT
#pragma once
// What the desktop kit needs of the operating system itself, beside its window backend. Each system has its
// own folder implementing these, below this one: platform/os/posix/ and platform/os/windows/.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace swirl {

// Suspends the calling thread for that many milliseconds, as precisely as the system allows.
void sleepPrecisely(int32_t milliseconds);

// The path of the running program's file, or "swirl" where it cannot be found.
std::string programFilePath();

// Tells the person why the demo cannot go on, in one line ("swirl: ..."): on stderr where a
// terminal may see it; where a windowed program has none, in a message box.
void reportFailure(std::string_view line);
// From here on reportFailure writes to stderr alone, never a box: for a run that no person
// watches (a Windows saver's preview, which Windows starts by itself and ends by itself; a box
// would wait for a click that never comes). Where failures go to stderr anyway, it changes nothing.
void reportFailuresUnattended();
// The name that begins each failure line in place of "swirl" (the screen saver's, "swirl-saver",
// so that a saver daemon's log does not read as another program's). Set once, before the kit starts.
void nameFailureLines(const char* program);

// Holds back what libraries write to stderr (their own lines about window systems that are not
// there) until released; the release gives the text back. reportFailure still reaches the person.
void holdBackErrorOutput();
std::string releaseErrorOutput();

// Reopens standard input, output and error on the null device where they are closed, so that
// no connection of the kit's takes their place, and keeps a gone reader from ending the program.
void keepStandardStreamsOpen();

// Where no session bus is set, tells the libraries below the kit not to start one (which would
// outlive the demo and write into $HOME): the demo starts no process and writes no file.
void keepOffSessionBus();

// From here on the requests to end the program from outside (SIGINT, SIGTERM and SIGHUP; on Windows
// the console's Ctrl+C and close) only raise a flag and write a byte to wakeFd, when it is >= 0.
void catchStopSignals(int wakeFd);
bool stopSignalRaised();
// The calling thread no longer receives those requests: its calls into the window system are
// never cut short by them. Threads it starts afterwards inherit this.
void keepStopSignalsAway();

// A pipe that wakes the window thread from its wait: a byte written to writeEnd makes readEnd
// readable. Made once and kept for the program's life, since a signal handler may write to it at
// any moment. Both ends are -1 where the system has none (Windows), and the window thread then
// looks at the stop request at least every refresh.
struct WakeChannel {
    int readEnd = -1, writeEnd = -1;
};
void openWakeChannel(WakeChannel& channel);
void wakeUp(const WakeChannel& channel);
// Takes what was written, so that the next wait sleeps again.
void drainWakeChannel(const WakeChannel& channel);

// The calling thread's name for ps, top and the benchmarks, where the system keeps one.
void nameThisThread(const char* name);
// How long a window thread may take to answer a request to stop; it is stuck in the window
// system (a frozen or silent server) when it takes longer.
int32_t longestWindowAnswerMs();

// A thread of the kit's own with a stack of its own size, whatever the process's limits would
// give (on Linux a new thread's stack is ulimit -s). False, with nothing started, when the
// system has not the memory for it. The KitThread must outlive the thread: it holds what the
// thread runs, so that starting one allocates nothing but its stack.
struct KitThread {
    uintptr_t handle = 0;
    bool started = false;
    void (*body)(void*) = nullptr;
    void* argument = nullptr;
};
bool startKitThread(KitThread& thread, size_t stackBytes, void (*body)(void*), void* argument);
void joinKitThread(KitThread& thread);
bool isKitThread(const KitThread& thread);

// True when the process can still take that many more bytes of address space: under a limit
// (ulimit -v), libraries that do not check their allocations can then be called safely.
bool addressSpaceLeft(size_t bytes);
// One heap for every thread: glibc otherwise reserves 64 MiB of address space for a thread that
// meets the other at the heap's lock, so whether the demo fits under a limit would depend on
// the two threads' timing. Called before the kit starts its thread.
void keepToOneHeap();

}  // namespace swirl
