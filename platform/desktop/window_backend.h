// SPDX-License-Identifier: MIT
#pragma once
// The seam between the desktop kit's demo-thread side (platform/desktop/) and a window backend
// (platform/sdl/, or any other folder): what a backend offers, and what it must do with the
// record the two threads share. Each backend folder defines one WindowBackend and names it in its
// CMakeLists.txt (swirl_window_backend); openScreen takes the first, in the order the backends'
// folders are added in platform/CMakeLists.txt, that serves the environment it finds.
//
// What the backend's window thread (run) must do with the record (platform/desktop/desktop_kit.h):
//  - Start: set displayAnswered once the window system has answered its connection, or given up
//    on it (openScreen gives up after 3 s of silence). Then reportStart exactly once: `up` once
//    the window is shown and the first picture is in it, else `failed` with the reason, which
//    openScreen prints as "swirl: cannot open the screen: REASON". After `failed`, return.
//  - Pictures: about every 10 ms, under kit.lock, copy frame.changedRows (with frame.palette when
//    frame.paletteChanged) and clear both, and nothing more under the lock; convert and present
//    outside it.
//  - Keys: turn the window system's key events into key texts with the rules of
//    platform/keyboard.h into a queue of its own, and hand them over under kit.lock with moveKeys,
//    storing keys.count into keysWaiting (release). A close request is onCloseRequest.
//  - Stop: return once stopRequested is set, within 1 s (5 s on Windows), after taking the window
//    down and restoring the display. The desktop then calls reportEnded. The demo's thread writes
//    a byte to kit.wake (wakeChannel) when it sets stopRequested, and a stop signal does too: a
//    backend that sleeps on file descriptors watches wake.readEnd and drains it; one that cannot
//    looks at stopRequested at least every refresh.
//  - Faults: a display lost or refusing a request ends the program from whichever thread meets it,
//    with endWithLine("swirl: ...") or endOutOfMemory (platform/desktop/failure_line.h, desktop_kit.h);
//    never through exit, which would wait for the very thread that calls it.
//  - Nothing on the window thread may be cut short by the stop signals: run starts with
//    keepStopSignalsAway (platform/os/desktop_system.h) before any window-system call.

#include <span>
#include <string>

namespace swirl {

struct DesktopKit;

struct WindowBackend {
    const char* name;  // for the design note and a debugger: "sdl"
    // True when this backend can show the window in this environment (the variables it reads,
    // what the person asked for). Asked on the demo's thread at each openScreen, before prepare.
    bool (*serves)();
    // On the demo's thread, before the window thread starts: sets what its libraries read from
    // the environment and makes, once, what the window thread needs that must not fail later
    // (the backend keeps it: it outlives every screen). False when there is not the memory for it.
    bool (*prepare)(DesktopKit& kit);
    // The window thread's body, on the kit's own thread: the protocol above, from start to stop.
    void (*run)(DesktopKit& kit);
    // The display as the person named it (":0", "wayland-1"), or empty: for the line told when
    // the window thread does not answer. Called on the demo's thread while the window thread runs.
    std::string (*displayName)();
};

// Every backend this build carries, in the order openScreen tries them: a list the build writes
// from the swirl_window_backend lines (platform/CMakeLists.txt).
std::span<const WindowBackend* const> windowBackends();

}  // namespace swirl
