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

PageChanges takePageChanges(DesktopKit& k, std::array<std::array<uint8_t, kScreenWidth>, kScreenHeight>& latest,
                            std::array<Rgb, kPaletteSize>& palette) {
    std::lock_guard guard(k.lock);
    const PageChanges changes{k.frame.changedRows, k.frame.paletteChanged};
    for (int y = changes.rows.top; y <= changes.rows.bottom; ++y) latest[static_cast<size_t>(y)] = k.frame.pixels[static_cast<size_t>(y)];
    if (changes.paletteChanged) palette = k.frame.palette;
    k.frame.changedRows = {};
    k.frame.paletteChanged = false;
    return changes;
}

void handOverKeys(DesktopKit& k, KeyQueue& arrived) {
    if (!hasKeys(arrived)) return;
    std::lock_guard guard(k.lock);
    moveKeys(arrived, k.keys);
    k.keysWaiting.store(k.keys.count, std::memory_order_release);
}

[[noreturn]] void endOutOfMemory(const char* doing) {
    FailureLine line;
    formatLine(line, "swirl: out of memory while %s", doing);
    endWithLine(line.text);
}

}  // namespace swirl
