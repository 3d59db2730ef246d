// SPDX-License-Identifier: MIT
// The record the demo's thread and the window thread share, and the window thread's reports.
#include "platform/sdl/window_kit.h"

#include <cstdlib>
#include <new>

namespace swirl {

WindowKit& kit() {
    // Never destroyed: an exit on any thread must not take it from under the other one. In
    // storage of its own, so that making it cannot fail for want of memory.
    alignas(WindowKit) static unsigned char storage[sizeof(WindowKit)];
    static WindowKit* const instance = ::new (storage) WindowKit;
    return *instance;
}

void reportStart(WindowKit& k, StartState state, const char* failure) {
    {
        std::lock_guard guard(k.startLock);
        k.startState = state;
        formatLine(k.failure, "%s", failure);
    }
    k.startSignal.notify_one();
}

void reportEnded(WindowKit& k) {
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
