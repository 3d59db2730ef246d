// SPDX-License-Identifier: MIT
// The record the demo's thread and the window thread share, and the window thread's reports.
#include "platform/desktop/desktop_kit.h"

#include <cstdlib>
#include <new>

namespace swirl {

DesktopKit& kit() {
    // Never destroyed: an exit on any thread must not take it from under the other one. In
    // storage of its own, so that making it cannot fail for want of memory.
    alignas(DesktopKit) static unsigned char storage[sizeof(DesktopKit)];
    static DesktopKit* const instance = ::new (storage) DesktopKit;
    return *instance;
}

void reportStart(DesktopKit& k, StartState state, const char* failure) {
    {
        std::lock_guard guard(k.startLock);
        k.startState = state;
        formatLine(k.failure, "%s", failure);
    }
    k.startSignal.notify_one();
}

void reportEnded(DesktopKit& k) {
    {
        std::lock_guard guard(k.startLock);
        k.windowThreadEnded = true;
    }
    k.startSignal.notify_one();
}

[[noreturn]] void endOutOfMemory(const char* doing) {
    FailureLine line;
    formatLine(line, "swirl: out of memory while %s", doing);
    endWithLine(line.text);
}

}  // namespace swirl
