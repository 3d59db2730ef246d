// SPDX-License-Identifier: MIT
// The kit's window thread on SDL. Every SDL video call happens on that one thread; the
// demo's thread only takes the kit's lock to draw, set palette entries and take keys.

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>

#ifdef __linux__
#include <pthread.h>
#endif

#include "platform/framebuffer.h"
#include "platform/key_queue.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/palette.h"
#include "platform/screen.h"
#include "platform/screen_target.h"
#include "platform/os/desktop_system.h"
#include "platform/sdl/display_faults.h"
#include "platform/sdl/drawable_visual.h"
#include "platform/sdl/event_wait.h"
#include "platform/sdl/failure_line.h"
#include "platform/sdl/full_screen.h"
#include "platform/sdl/held_keys.h"
#include "platform/sdl/maximise.h"
#include "platform/sdl/probe.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/wayland/wayland_side.h"
#include "platform/sdl/target_window.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/window_view.h"
#include "platform/window_title.h"

namespace swirl {

namespace {

constexpr auto kRefreshPeriod = std::chrono::milliseconds(10);
// SDL also does some work of its own in the pump (focus timing): at least this often.
constexpr auto kLongestWithoutPump = std::chrono::milliseconds(50);
// A display that has not shown the window by then never will: slow links take a second or two.
constexpr auto kLongestStart = std::chrono::seconds(15);
// A display that has not even answered the connection by then is not there for us: a link slow
// enough to take that long would be no use to a demo.
constexpr auto kLongestSilence = std::chrono::seconds(3);
// The window thread's own stack: its frame is small (the view lives on the heap), and it ran
// with SDL and Xlib below it in 64 KiB. Fixed, so that neither ulimit -s nor -v changes it.
constexpr size_t kWindowThreadStack = size_t{1} << 20;
// What opening the display, the window and its surface take in all, with room to spare: about
// 7 MiB of address space measured in a UTF-8 locale (Xlib reads its compose table), 3.5 in C.
// With less, Xlib meets failed allocations it does not check and crashes.
constexpr size_t kRoomToStart = size_t{12} << 20;
// Full screen takes all but this much from the rest: a surface that leaves less would leave
// Xlib to crash at its next allocation.
constexpr size_t kRoomBesideFullScreen = size_t{4} << 20;
// How long the window thread may take to answer a request to stop; it is stuck in the window
// system (a frozen or silent server) when it takes longer.
#if defined(_WIN32)
// Windows takes a window down at once; under Wine with no window manager it waits 2 s for one.
constexpr auto kLongestAnswer = std::chrono::seconds(5);
#else
constexpr auto kLongestAnswer = std::chrono::seconds(1);
#endif

enum class StartState { starting, up, failed };

struct Kit {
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

Kit& kit() {
    // Never destroyed: an exit on any thread must not take it from under the other one. In
    // storage of its own, so that making it cannot fail for want of memory.
    alignas(Kit) static unsigned char storage[sizeof(Kit)];
    static Kit* const instance = ::new (storage) Kit;
    return *instance;
}

// No way back from a broken connection: one line, and the end, from whichever thread met it.
[[noreturn]] void endOnDisplayFault(const std::string& line) {
    reportFailure(line);
    std::_Exit(1);
}

// The window thread is stuck in the window system and cannot restore the display: say so and
// end now, since waiting longer could be waiting for ever.
[[noreturn]] void giveUpOnDisplay() {
    const std::string name = displayName();
    FailureLine line;
    formatLine(line, "swirl: the display %s%sdoes not answer; ending without it", name.c_str(), name.empty() ? "" : " ");
    reportFailure(line.text);
    std::_Exit(1);
}

constexpr const char* kOutOfMemory = "out of memory";

[[noreturn]] void endOutOfMemory(const char* doing) {
    FailureLine line;
    formatLine(line, "swirl: out of memory while %s", doing);
    reportFailure(line.text);
    std::_Exit(1);
}

// Until the window thread has reported its start (or its end): at most `longest`, and at most
// kLongestAnswer once a stop signal has come. False when it has not.
template <class Reported>
bool awaitWindowThread(Kit& k, std::chrono::steady_clock::duration longest, Reported reported) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + longest;
    bool signalled = false;
    std::unique_lock wait(k.startLock);
    while (!reported()) {
        const auto now = Clock::now();
        if (!signalled && stopSignalRaised()) {
            signalled = true;
            deadline = std::min(deadline, now + kLongestAnswer);
        }
        if (now >= deadline) return false;
        // A signal handler cannot wake a condition variable: look at its flag every few ms.
        k.startSignal.wait_for(wait, std::chrono::milliseconds(10));
    }
    return true;
}

void reportStart(Kit& k, StartState state, const char* failure = "") {
    {
        std::lock_guard guard(k.startLock);
        k.startState = state;
        formatLine(k.failure, "%s", failure);
    }
    k.startSignal.notify_one();
}

SDL_Window* createWindow(const std::string& title) {
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                                          kScreenHeight, SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                                  kScreenHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    return window;
}

// SDL falls back on drivers that show nothing when no display is reachable; a demo there
// could never be seen or stopped. They still serve whoever asks for them by name.
bool showsAnything() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible = driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    return !invisible || (asked != nullptr && SDL_strcasecmp(asked, driver) == 0);
}

struct WindowThread {
    Kit& kit;
    WindowView& view;
    KeyboardState keyboard;
    HeldKeyWatch heldKeys;
    WaylandSide wayland;
    MaximiseWatch maximise;
    KeyQueue arrived;  // keys of one round of events, handed over under the lock at once
    FullScreen fullScreenState;
    SDL_Surface* judgedSurface = nullptr;  // the last surface whose room beside was looked at
    TargetWindow target;

    void setFullScreen(bool on) {
        if (on) {
            // Asked first: a surface that barely fits leaves the libraries below SDL to fail
            // allocations they do not check while it is being made and judged.
            if (!roomForFullScreen()) {
                reportFailure("swirl: full screen cannot be shown (out of memory); staying in the window");
                return;
            }
            enterFullScreen(fullScreenState, view.window);
        } else {
            leaveFullScreen(fullScreenState, view.window);
            offerMaximise(maximise, view.window);
        }
        view.redrawAll = true;
    }
    bool fullScreen() const { return isFullScreen(fullScreenState, view.window); }
    bool roomForFullScreen() const {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(std::max(SDL_GetWindowDisplayIndex(view.window), 0), &mode) != 0) return true;
        const size_t surfaceBytes = size_t(std::max(mode.w, 0)) * size_t(std::max(mode.h, 0)) * 4;
        return addressSpaceLeft(surfaceBytes + kRoomBesideFullScreen);
    }

    // Why the picture could not be shown at this refresh, or null when it was: SDL could not make
    // the window's surface at its new size, or made one that leaves too little for the rest.
    const char* whyNotShown(const RefreshSummary& shown) {
        if (shown.noSurface) return sdlRanOutOfMemory() ? kOutOfMemory : SDL_GetError();
        if (view.surface == judgedSurface) return nullptr;
        judgedSurface = view.surface;
        return fullScreen() && !addressSpaceLeft(kRoomBesideFullScreen) ? kOutOfMemory : nullptr;
    }

    // Full screen goes back to the window, which needs far less; a window that cannot be drawn
    // ends the demo: never a picture that is silently wrong.
    void onNotShown(const char* why) {
        FailureLine line;
        if (fullScreen()) {
            formatLine(line, "swirl: full screen cannot be shown (%s); back in the window", why);
            reportFailure(line.text);
            setFullScreen(false);
            return;
        }
        if (why == kOutOfMemory) endOutOfMemory("drawing the window");
        formatLine(line, "swirl: the window cannot be drawn (%s)", why);
        reportFailure(line.text);
        std::_Exit(1);
    }

    void handle(const SDL_Event& event) {
        if (takeTargetEvent(target, event, arrived)) return;
        switch (event.type) {
            case SDL_SYSWMEVENT:
                onSystemEvent(heldKeys, *event.syswm.msg);
                if (asksToMaximise(maximise, *event.syswm.msg)) setFullScreen(true);
                break;
            case SDL_KEYDOWN: {
                PressFacts facts = takePressFacts(heldKeys);
                facts.isAltGrKey = facts.isAltGrKey || isWaylandAltGrPress(wayland, event.key);
                if (facts.held) markHeldSinceFocus(keyboard, static_cast<uint16_t>(event.key.keysym.scancode));
                const KeyEvent key = keyEventFrom(event.key, facts, keyboard.altGrDown.any());
                if (switchesFullScreen(keyboard, key) && !facts.held) setFullScreen(!fullScreen());
                onKeyPress(keyboard, key, arrived);
                break;
            }
            case SDL_KEYUP: onKeyRelease(keyboard, static_cast<uint16_t>(event.key.keysym.scancode)); break;
            case SDL_TEXTINPUT: onTextTyped(keyboard, event.text.text, arrived); break;
            case SDL_QUIT:  // a signal: end as a close would; SDL's Wayland driver also says so of a lost connection
                if (const std::string fault = waylandFault(wayland); !fault.empty()) endOnDisplayFault(fault);
                onCloseRequest(arrived);
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: onCloseRequest(arrived); break;
                    // SDL's own key state is no guide to the held keys: it already holds presses
                    // made after the focus came. They come from the window system's key map instead.
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        onFocusGained(keyboard);
                        onWaylandFocus();
                        break;
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        SDL_RestoreWindow(view.window);
                        setFullScreen(true);
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED: view.redrawAll = true; break;
                    default: break;
                }
                break;
            default: break;
        }
    }

    void handOverKeys() {
        if (!hasKeys(arrived)) return;
        std::lock_guard guard(kit.lock);
        moveKeys(arrived, kit.keys);
        kit.keysWaiting.store(kit.keys.count, std::memory_order_release);
    }

    // Copies the changed rows under the lock, and nothing more; finds what really changed,
    // converts and presents it outside the lock.
    void refresh() {
        RowBand band;
        bool paletteChanged = false;
        {
            std::lock_guard guard(kit.lock);
            band = kit.frame.changedRows;
            paletteChanged = kit.frame.paletteChanged;
            for (int y = band.top; y <= band.bottom; ++y) view.latest[static_cast<size_t>(y)] = kit.frame.pixels[static_cast<size_t>(y)];
            if (paletteChanged) view.latestPalette = kit.frame.palette;
            kit.frame.changedRows = {};
            kit.frame.paletteChanged = false;
        }
        if (band.empty() && !paletteChanged && !view.redrawAll) return;  // nothing to present
        if (target.lost) return;  // the window drawn into has gone: the demo is ending
        // showChanges, timed in the probe build
        if (const char* why = whyNotShown(probe::refresh(view, band, paletteChanged))) onNotShown(why);
    }

    void pump() {
        SDL_PumpEvents();
        pumpWaylandSide(wayland);
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
        noteTargetLoss(target, arrived);
        handOverKeys();
    }

    void run() {
        using Clock = std::chrono::steady_clock;
        auto nextRefresh = Clock::now();
        auto lastPump = Clock::now();
        while (!kit.stopRequested.load()) {
            // Rounded up: a wait cut to whole milliseconds would spin through the last one.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextRefresh - Clock::now()).count();
            const bool eventsWaiting = waitForEvents(kit.eventWait, static_cast<int>(std::max<long long>(wait, 0)));
            const auto now = Clock::now();
            if (eventsWaiting || now - lastPump >= kLongestWithoutPump) {
                pump();
                lastPump = now;
            }
            if (Clock::now() >= nextRefresh) {
                refresh();
                // Absolute deadlines keep the refresh at its period whatever a round costs.
                nextRefresh += kRefreshPeriod;
                if (nextRefresh < Clock::now()) nextRefresh = Clock::now() + kRefreshPeriod;
            }
        }
    }
};

void reportEnded(Kit& k) {
    {
        std::lock_guard guard(k.startLock);
        k.windowThreadEnded = true;
    }
    k.startSignal.notify_one();
}

void failToStart(Kit& k, const char* why, SDL_Window* window = nullptr) {
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    reportStart(k, StartState::failed, why);
}

// Why the window or its surface could not be made: memory first, since then SDL's reason may
// be anything.
void failToMake(Kit& k, const char* what, SDL_Window* window = nullptr) {
    FailureLine why;
    if (sdlRanOutOfMemory()) {
        formatLine(why, "out of memory while making the %s", what);
    } else if (window != nullptr) {
        formatLine(why, "the display %s cannot show the picture: %s", displayName().c_str(), SDL_GetError());
    } else {
        formatLine(why, "the display %s gave no %s: %s", displayName().c_str(), what, SDL_GetError());
    }
    failToStart(k, why.text, window);
}

SDL_Window* windowWithSurface(Kit& k, const std::string& title) {
    SDL_Window* window = createWindow(title);
    if (window == nullptr) {
        failToMake(k, "window");
        return nullptr;
    }
    // Without a surface every refresh would do nothing and the window stay black (an 8-bit display).
    if (SDL_GetWindowSurface(window) != nullptr) return window;
    if (!sdlRanOutOfMemory() && chooseDrawableVisual(window)) {
        SDL_DestroyWindow(window);
        window = createWindow(title);
        if (window == nullptr) {
            failToMake(k, "window");
            return nullptr;
        }
        if (SDL_GetWindowSurface(window) != nullptr) return window;
    }
    failToMake(k, "window's surface", window);
    return nullptr;
}

// The window of a target other than the demo's own (platform/screen_target.h), with its surface.
SDL_Window* targetWithSurface(Kit& k, TargetWindow& target) {
    SDL_Window* window = openTargetWindow(target, k.title);
    if (window == nullptr) {
        FailureLine why;  // a copy: ending SDL clears its error
        formatLine(why, "%s", SDL_GetError());
        failToStart(k, why.text);
        return nullptr;
    }
    if (SDL_GetWindowSurface(window) != nullptr) return window;
    failToMake(k, "window's surface", window);
    return nullptr;
}

void windowThreadBody(Kit& k) {
    // X and SDL calls on this thread are never cut short by a signal; the demo's thread takes them.
    keepStopSignalsAway();
    // The native window surface: no GL context, no GPU thread pool, no shader cache on disk.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A close request must reach us once, as a window event, and never end SDL by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SIGINT and SIGTERM are the kit's own (see openScreen): SDL's would only queue an event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    handleDisplayFaults();
    // Xlib does not check every allocation it makes while SDL opens the display: it must not
    // start short of memory, where it would crash. Too little is one line here instead.
    if (!addressSpaceLeft(kRoomToStart)) {
        FailureLine why;
        formatLine(why, "out of memory while opening the display %s", displayInEnvironment());
        k.displayAnswered = true;
        return reportStart(k, StartState::failed, why.text);
    }
    // Failed attempts at other window systems on the way have their say on stderr; the one line
    // of ours says what matters.
    holdBackErrorOutput();
    const bool initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    k.displayAnswered = true;
    try {
        releaseErrorOutput();
    } catch (const std::bad_alloc&) {  // what they said is dropped all the same
    }
    if (!initialised || !showsAnything()) {
        FailureLine why;
        whyNoDisplay(why);
        return failToStart(k, why.text);
    }
    chooseWaylandWayToScreen();
    // Made anew in place: it is far too big for this thread's stack, and has nothing to destroy.
    static_assert(std::is_trivially_destructible_v<WindowView>);
    ::new (k.view) WindowView{};
    WindowThread thread{k, *k.view, {}, {}, {}, {}, {}, {}, nullptr, {k.target, nullptr, 0, {}, false, false}};
    const bool ownWindow = k.target.kind == TargetKind::ownWindow;
    thread.view.window = ownWindow ? windowWithSurface(k, k.title) : targetWithSurface(k, thread.target);
    if (thread.view.window == nullptr) return;
    if (!isForeign(k.target)) setWindowIcon(thread.view.window);
    thread.refresh();  // the surface exists before the window is shown
    if (k.target.input == InputRule::demoKeys) startHeldKeyWatch(thread.heldKeys, thread.view.window);
    if (ownWindow) offerMaximise(thread.maximise, thread.view.window);
    startEventWait(k.eventWait, thread.view.window);
    if (!isForeign(k.target)) SDL_ShowWindow(thread.view.window);
    startWaylandSide(thread.wayland, thread.view.window);
    reportStart(k, StartState::up);
    thread.run();
    endWaylandSide(thread.wayland);
    SDL_DestroyWindow(thread.view.window);  // leaving full screen restores the display
    closeTargetWindow(thread.target);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

void windowThreadMain(void* kitData) {
    Kit& k = *static_cast<Kit*>(kitData);
#ifdef __linux__
    pthread_setname_np(pthread_self(), "swirl-window");  // for ps, top and the benchmarks
#endif
    windowThreadBody(k);
    reportEnded(k);
}

}  // namespace

void setScreenTarget(const ScreenTarget& target) { kit().target = target; }

bool openScreen() {
    Kit& k = kit();
    if (k.open.load()) return true;
    keepStandardStreamsOpen();  // before any connection could take their numbers
    keepToOneHeap();
    {
        std::lock_guard guard(k.lock);
        // As freshFramebuffer() would, but in place: a copy would not fit a small stack.
        for (auto& row : k.frame.pixels) row.fill(0);
        k.frame.palette = defaultPalette();
        k.frame.changedRows = {};
        markRowsChanged(k.frame, 0, kScreenHeight - 1);
        k.frame.paletteChanged = true;
        k.keys = {};
        k.keysWaiting = 0;
    }
    k.stopRequested = false;
    k.startState = StartState::starting;
    k.windowThreadEnded = false;
    k.displayAnswered = false;
    // malloc, not new: when memory has run out, so may the room to throw bad_alloc in, and
    // then even the nothrow new ends the program.
    if (k.view == nullptr) {
        void* memory = std::malloc(sizeof(WindowView));
        if (memory != nullptr) k.view = ::new (memory) WindowView;
    }
    if (k.view == nullptr) {
        reportFailure("swirl: out of memory while opening the screen");
        return false;
    }
    try {
        k.title = windowTitleFor(programFilePath());
    } catch (const std::bad_alloc&) {
        reportFailure("swirl: out of memory while opening the screen");
        return false;
    }
    openWakeUp(k.eventWait);
    prepareWaylandEnvironment();
    // A stop signal ends the demo as a close request would, at its next step (see pollKey).
    catchStopSignals(k.eventWait.wakeWrite);
    if (!startKitThread(k.windowThread, kWindowThreadStack, windowThreadMain, &k)) {
        reportFailure("swirl: out of memory while starting the window thread");
        endEventWait(k.eventWait);
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    // First the connection: a display that never answers it is told of at once, not after the
    // long wait for a window that some managers take their time to show.
    if (!awaitWindowThread(k, kLongestSilence, [&] { return k.startState != StartState::starting || k.displayAnswered.load(); }))
        giveUpOnDisplay();
    if (!awaitWindowThread(k, kLongestStart - (std::chrono::steady_clock::now() - started),
                           [&] { return k.startState != StartState::starting; }))
        giveUpOnDisplay();
    if (k.startState == StartState::failed) {
        joinKitThread(k.windowThread);
        endEventWait(k.eventWait);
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
    Kit& k = kit();
    // Should anything end the program from the window thread, that thread cannot wait for itself.
    if (isKitThread(k.windowThread)) return;
    if (!k.open.exchange(false)) return;
    k.stopRequested = true;
    wakeEventWait(k.eventWait);
    if (!awaitWindowThread(k, kLongestAnswer, [&] { return k.windowThreadEnded; })) giveUpOnDisplay();
    joinKitThread(k.windowThread);
    endEventWait(k.eventWait);
    probe::writeReport();
}

KeyText pollKey() {
    Kit& k = kit();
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
    Kit& k = kit();
    if (!k.open.load(std::memory_order_relaxed)) return;
    probe::paletteEntrySet();
    std::lock_guard guard(k.lock);
    setPaletteEntryOn(k.frame, index, packedColour);
}

void drawLine(float x1, float y1, float x2, float y2, int32_t colour) {
    Kit& k = kit();
    if (!k.open.load(std::memory_order_relaxed)) return;
    const auto line = clipLine(x1, y1, x2, y2);  // pure arithmetic: outside the lock
    if (!line) return;
    std::lock_guard guard(k.lock);
    drawClippedLine(k.frame, *line, colour);
}

}  // namespace swirl
