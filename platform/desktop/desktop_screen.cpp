// SPDX-License-Identifier: MIT
// The kit's operations on the desktop (platform/screen.h): the demo's thread chooses a window
// backend, starts and stops its window thread, and takes the kit's lock only to draw, set
// palette entries and take keys.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>

#include "platform/desktop/desktop_kit.h"
#include "platform/desktop/failure_line.h"
#include "platform/desktop/probe.h"
#include "platform/desktop/window_backend.h"
#include "platform/framebuffer.h"
#include "platform/key_queue.h"
#include "platform/line.h"
#include "platform/os/desktop_system.h"
#include "platform/palette.h"
#include "platform/screen.h"
#include "platform/screen_target.h"
#include "platform/window_title.h"

namespace swirl {

namespace {

// A display that has not shown the window by then never will: slow links take a second or two.
constexpr auto kLongestStart = std::chrono::seconds(15);
// A display that has not even answered the connection by then is not there for us: a link slow
// enough to take that long would be no use to a demo.
constexpr auto kLongestSilence = std::chrono::seconds(3);
// The window thread's own stack: its frame is small (the view lives on the heap), and it ran
// with SDL and Xlib below it in 64 KiB. Fixed, so that neither ulimit -s nor -v changes it.
constexpr size_t kWindowThreadStack = size_t{1} << 20;
// How long the window thread may take to answer a request to stop (the system's word).
std::chrono::milliseconds longestAnswer() { return std::chrono::milliseconds(longestWindowAnswerMs()); }

// The window thread is stuck in the window system and cannot restore the display: say so and
// end now, since waiting longer could be waiting for ever.
[[noreturn]] void giveUpOnDisplay(const DesktopKit& k) {
    const std::string name = k.backend->displayName();
    FailureLine line;
    formatLine(line, "swirl: the display %s%sdoes not answer; ending without it", name.c_str(), name.empty() ? "" : " ");
    endWithLine(line.text);
}

// Until the window thread has reported its start (or its end): at most `longest`, and at most
// longestAnswer once a stop signal has come. False when it has not.
template <class Reported>
bool awaitWindowThread(DesktopKit& k, std::chrono::steady_clock::duration longest, Reported reported) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + longest;
    bool signalled = false;
    std::unique_lock wait(k.startLock);
    while (!reported()) {
        const auto now = Clock::now();
        if (!signalled && stopSignalRaised()) {
            signalled = true;
            deadline = std::min(deadline, now + longestAnswer());
        }
        if (now >= deadline) return false;
        // A signal handler cannot wake a condition variable: look at its flag every few ms.
        k.startSignal.wait_for(wait, std::chrono::milliseconds(10));
    }
    return true;
}

// The window's title, from the program's file name; false when there is not the memory for it.
bool takeTitle(DesktopKit& k) {
    try {
        k.title = windowTitleFor(programFilePath());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The first backend that serves this environment; every build carries one that serves any.
const WindowBackend* chooseBackend() {
    for (const WindowBackend* backend : windowBackends())
        if (backend->serves()) return backend;
    return nullptr;
}

// The window thread: the backend's body, then the report that it has ended.
void windowThreadMain(void* kitData) {
    DesktopKit& k = *static_cast<DesktopKit*>(kitData);
    nameThisThread("swirl-window");  // for ps, top and the benchmarks
    k.backend->run(k);
    reportEnded(k);
}

}  // namespace

void setScreenTarget(const ScreenTarget& target) { kit().target = target; }

bool openScreen() {
    DesktopKit& k = kit();
    if (k.open.load()) return true;
    keepStandardStreamsOpen();  // before any connection could take their numbers
    keepToOneHeap();
    keepOffSessionBus();
    {
        std::lock_guard guard(k.lock);
        resetFramebuffer(k.frame);
        k.keys = {};
        k.keysWaiting = 0;
    }
    k.stopRequested = false;
    k.startState = StartState::starting;
    k.windowThreadEnded = false;
    k.displayAnswered = false;
    k.backend = chooseBackend();
    if (k.backend == nullptr) {
        reportFailure("swirl: cannot open the screen: this build has no way to a window");
        return false;
    }
    if (!k.backend->prepare(k) || !takeTitle(k)) {
        reportFailure("swirl: out of memory while opening the screen");
        return false;
    }
    openWakeChannel(k.wake);
    // A stop signal ends the demo as a close request would, at its next step (see pollKey).
    catchStopSignals(k.wake.writeEnd);
    if (!startKitThread(k.windowThread, kWindowThreadStack, windowThreadMain, &k)) {
        reportFailure("swirl: out of memory while starting the window thread");
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    // First the connection: a display that never answers it is told of at once, not after the
    // long wait for a window that some managers take their time to show.
    if (!awaitWindowThread(k, kLongestSilence, [&] { return k.startState != StartState::starting || k.displayAnswered.load(); }))
        giveUpOnDisplay(k);
    if (!awaitWindowThread(k, kLongestStart - (std::chrono::steady_clock::now() - started),
                           [&] { return k.startState != StartState::starting; }))
        giveUpOnDisplay(k);
    if (k.startState == StartState::failed) {
        joinKitThread(k.windowThread);
        FailureLine line;
        formatLine(line, "swirl: cannot open the screen: %s", k.failure.text);
        reportFailure(line.text);
        return false;
    }
    k.open = true;
    probe::windowShown();
    static const bool closesAtExit = std::atexit(closeScreen) == 0;
    (void)closesAtExit;
    return true;
}

void closeScreen() {
    DesktopKit& k = kit();
    // Should anything end the program from the window thread, that thread cannot wait for itself.
    if (isKitThread(k.windowThread)) return;
    if (!k.open.exchange(false)) return;
    k.stopRequested = true;
    wakeUp(k.wake);
    if (!awaitWindowThread(k, longestAnswer(), [&] { return k.windowThreadEnded; })) giveUpOnDisplay(k);
    joinKitThread(k.windowThread);
    probe::writeReport();
}

KeyText pollKey() {
    DesktopKit& k = kit();
    // Nearly every poll finds nothing: it need not take the lock to learn that.
    if (!k.open.load(std::memory_order_relaxed)) return {};
    if (stopSignalRaised()) return kCloseRequest;  // SIGINT, SIGTERM: the exit path of a close
    if (k.keysWaiting.load(std::memory_order_acquire) == 0) return {};
    std::lock_guard guard(k.lock);
    const KeyText key = popKey(k.keys);
    k.keysWaiting.store(k.keys.count, std::memory_order_release);
    return key;
}

void setPaletteEntry(int32_t index, uint32_t packedColour) {
    DesktopKit& k = kit();
    if (!k.open.load(std::memory_order_relaxed)) return;
    probe::paletteEntrySet();
    std::lock_guard guard(k.lock);
    setPaletteEntryOn(k.frame, index, packedColour);
}

void drawLine(float x1, float y1, float x2, float y2, int32_t colour) {
    DesktopKit& k = kit();
    if (!k.open.load(std::memory_order_relaxed)) return;
    const auto line = clipLine(x1, y1, x2, y2);  // pure arithmetic: outside the lock
    if (!line) return;
    std::lock_guard guard(k.lock);
    drawClippedLine(k.frame, *line, colour);
}

}  // namespace swirl
