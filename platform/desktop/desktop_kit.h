// SPDX-License-Identifier: MIT
#pragma once
// What the demo's thread and the kit's window thread share on SDL: the one record under the
// kit's lock, and how the window thread reports its start and its end.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/framebuffer.h"
#include "platform/key_queue.h"
#include "platform/os/desktop_system.h"
#include "platform/screen_target.h"
#include "platform/sdl/event_wait.h"
#include "platform/sdl/failure_line.h"

namespace swirl {

struct WindowView;

enum class StartState { starting, up, failed };

struct WindowKit {
    std::mutex lock;  // guards frame and keys
    Framebuffer frame;
    KeyQueue keys;
    std::atomic<size_t> keysWaiting{0};  // keys.count, readable without the lock

    std::atomic<bool> open{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> displayAnswered{false};  // SDL has connected, or given up connecting
    KitThread windowThread;
    std::string title;
    WindowView* view = nullptr;  // made once, at the first start
    EventWait eventWait;  // wake-up pipe: the first openScreen; X connection: the window thread, before "up"

    std::mutex startLock;  // guards what follows
    std::condition_variable startSignal;
    StartState startState = StartState::starting;
    FailureLine failure;
    bool windowThreadEnded = false;

    ScreenTarget target;  // set before openScreen
};

// The one record, never destroyed: an exit on any thread must not take it from under the other.
WindowKit& kit();

// The window thread says it is up, or why it could not start; and that it has ended.
void reportStart(WindowKit& k, StartState state, const char* failure = "");
void reportEnded(WindowKit& k);

inline constexpr const char* kOutOfMemory = "out of memory";
// One line, "swirl: out of memory while DOING", and status 1, without allocating.
[[noreturn]] void endOutOfMemory(const char* doing);

// The window thread's body: makes the window, keeps it up to date, ends on stopRequested.
void windowThreadMain(void* kit);

}  // namespace swirl
