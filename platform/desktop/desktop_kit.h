// SPDX-License-Identifier: MIT
#pragma once
// What the demo's thread and the kit's window thread share on the desktop, whichever window
// backend runs the window thread (platform/desktop/window_backend.h says what it must do with
// it): the one record under the kit's lock, and how the window thread reports its start and end.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/desktop/failure_line.h"
#include "platform/framebuffer.h"
#include "platform/key_queue.h"
#include "platform/os/desktop_system.h"
#include "platform/screen_target.h"

namespace swirl {

struct WindowBackend;

enum class StartState { starting, up, failed };

struct DesktopKit {
    std::mutex lock;  // guards frame and keys
    Framebuffer frame;
    KeyQueue keys;
    std::atomic<size_t> keysWaiting{0};  // keys.count, readable without the lock

    std::atomic<bool> open{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> displayAnswered{false};  // the window system has answered, or given up connecting
    KitThread windowThread;
    const WindowBackend* backend = nullptr;  // chosen at each openScreen
    std::string title;
    WakeChannel wake;  // made at the first openScreen and kept: a signal handler may write to it

    std::mutex startLock;  // guards what follows
    std::condition_variable startSignal;
    StartState startState = StartState::starting;
    FailureLine failure;
    bool windowThreadEnded = false;

    ScreenTarget target;  // set before openScreen
};

// The one record, never destroyed: an exit on any thread must not take it from under the other.
DesktopKit& kit();

// The window thread says it is up, or why it could not start; and that it has ended.
void reportStart(DesktopKit& k, StartState state, const char* failure = "");
void reportEnded(DesktopKit& k);

// What a window thread takes of the page at a refresh, under the kit's lock and nothing more: the
// rows changed since its last take into `latest`, and the palette into `palette` when it
// changed; the marks are cleared. Converting and presenting happen outside the lock.
struct PageChanges {
    RowBand rows;
    bool paletteChanged = false;
};
PageChanges takePageChanges(DesktopKit& k, std::array<std::array<uint8_t, kScreenWidth>, kScreenHeight>& latest,
                            std::array<Rgb, kPaletteSize>& palette);
// The keys a window thread gathered in one round, behind those waiting, under the lock at once.
void handOverKeys(DesktopKit& k, KeyQueue& arrived);

inline constexpr const char* kOutOfMemory = "out of memory";
// One line, "swirl: out of memory while DOING", and status 1, without allocating.
[[noreturn]] void endOutOfMemory(const char* doing);

}  // namespace swirl
