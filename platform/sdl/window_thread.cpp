// SPDX-License-Identifier: MIT
// The SDL backend's window thread: every SDL video call happens on this one thread. It makes the
// window, copies the page into it about every 10 ms and turns keys and requests into key texts.
#include "platform/sdl/window_thread.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>

#include "platform/desktop/desktop_kit.h"
#include "platform/desktop/failure_line.h"
#include "platform/framebuffer.h"
#include "platform/key_queue.h"
#include "platform/keyboard.h"
#include "platform/os/desktop_system.h"
#include "platform/screen_target.h"
#include "platform/sdl/full_screen.h"
#include "platform/sdl/probe_refresh.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/target_window.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/window_system.h"
#include "platform/sdl/window_view.h"

namespace swirl {

namespace {

constexpr auto kRefreshPeriod = std::chrono::milliseconds(10);
// SDL also does some work of its own in the pump (focus timing): at least this often.
constexpr auto kLongestWithoutPump = std::chrono::milliseconds(50);
// What opening the display, the window and its surface take in all, with room to spare: about
// 7 MiB of address space measured in a UTF-8 locale (Xlib reads its compose table), 3.5 in C.
// With less, Xlib meets failed allocations it does not check and crashes.
constexpr size_t kRoomToStart = size_t{12} << 20;
// Full screen takes all but this much from the rest: a surface that leaves less would leave
// Xlib to crash at its next allocation.
constexpr size_t kRoomBesideFullScreen = size_t{4} << 20;

// The window system of this run, once SDL has picked its driver: read on the demo's thread too.
std::atomic<WindowSystem*> picked{nullptr};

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
    DesktopKit& kit;
    WindowView& view;
    WindowSystem& system;  // the one standing beside SDL's driver
    TargetWindow target;
    KeyboardState keyboard{};
    KeyQueue arrived{};  // keys of one round of events, handed over under the lock at once
    FullScreen fullScreenState{};
    SDL_Surface* judgedSurface = nullptr;  // the last surface whose room beside was looked at

    void setFullScreen(bool on) {
        if (on) {
            // Asked first: a surface that barely fits leaves the libraries below SDL to fail
            // allocations they do not check while it is being made and judged.
            if (!roomForFullScreen()) {
                reportFailure("swirl: full screen cannot be shown (out of memory); staying in the window");
                return;
            }
            enterFullScreen(fullScreenState, view.window, system.grantsFullScreen());
        } else {
            leaveFullScreen(fullScreenState, view.window);
            system.offerMaximise();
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
        endWithLine(line.text);
    }

    void handle(const SDL_Event& event) {
        if (takeTargetEvent(target, event, arrived)) return;
        switch (event.type) {
            case SDL_SYSWMEVENT:
                if (system.onSystemEvent(*event.syswm.msg)) setFullScreen(true);
                break;
            case SDL_KEYDOWN: {
                const PressFacts facts = system.pressFacts(event.key, keyboard.altGrDown.any());
                if (facts.held) markHeldSinceFocus(keyboard, static_cast<uint16_t>(event.key.keysym.scancode));
                const KeyEvent key = keyEventFrom(event.key, facts);
                if (switchesFullScreen(keyboard, key) && !facts.held) setFullScreen(!fullScreen());
                onKeyPress(keyboard, key, arrived);
                break;
            }
            case SDL_KEYUP: onKeyRelease(keyboard, static_cast<uint16_t>(event.key.keysym.scancode)); break;
            case SDL_TEXTINPUT: onTextTyped(keyboard, event.text.text, arrived); break;
            case SDL_QUIT:  // a signal: end as a close would; SDL's Wayland driver also says so of a lost connection
                if (const std::string fault = system.connectionFault(); !fault.empty()) endWithLine(fault.c_str());
                onCloseRequest(arrived);
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: onCloseRequest(arrived); break;
                    // SDL's own key state is no guide to the held keys: it already holds presses
                    // made after the focus came. They come from the window system's key map instead.
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        onFocusGained(keyboard);
                        system.focusGained();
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

    // Copies the changed rows under the lock, and nothing more; finds what really changed,
    // converts and presents it outside the lock.
    void refresh() {
        const auto [band, paletteChanged] = takePageChanges(kit, view.latest, view.latestPalette);
        if (band.empty() && !paletteChanged && !view.redrawAll) return;  // nothing to present
        if (target.lost) return;  // the window drawn into has gone: the demo is ending
        // showChanges, timed in the probe build
        if (const char* why = whyNotShown(probeRefresh(view, band, paletteChanged))) onNotShown(why);
    }

    // A press whose text has not come in its round has none coming, where the system says so.
    void takeUntypedPresses() {
        if (system.typesWithThePressOrNever() && onEventsTaken(keyboard, arrived)) system.forgetDeadKey();
    }

    void pump() {
        SDL_PumpEvents();
        system.eventsPumped();
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
        takeUntypedPresses();
        noteTargetLoss(target, arrived, system);
        handOverKeys(kit, arrived);
    }

    void run() {
        using Clock = std::chrono::steady_clock;
        auto nextRefresh = Clock::now();
        auto lastPump = Clock::now();
        while (!kit.stopRequested.load()) {
            // Rounded up: a wait cut to whole milliseconds would spin through the last one.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextRefresh - Clock::now()).count();
            const bool eventsWaiting = system.waitForEvents(static_cast<int>(std::max<long long>(wait, 0)));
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

void failToStart(DesktopKit& k, const char* why, SDL_Window* window = nullptr) {
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    reportStart(k, StartState::failed, why);
}

// Why the window or its surface could not be made: memory first, since then SDL's reason may
// be anything.
void failToMake(DesktopKit& k, const char* what, SDL_Window* window = nullptr) {
    FailureLine why;
    if (sdlRanOutOfMemory()) {
        formatLine(why, "out of memory while making the %s", what);
    } else if (window != nullptr) {
        formatLine(why, "the display %s cannot show the picture: %s", shownDisplayName().c_str(), SDL_GetError());
    } else {
        formatLine(why, "the display %s gave no %s: %s", shownDisplayName().c_str(), what, SDL_GetError());
    }
    failToStart(k, why.text, window);
}

SDL_Window* windowWithSurface(DesktopKit& k, const std::string& title, WindowSystem& system) {
    SDL_Window* window = createWindow(title);
    if (window == nullptr) {
        failToMake(k, "window");
        return nullptr;
    }
    // Without a surface every refresh would do nothing and the window stay black (an 8-bit display).
    if (SDL_GetWindowSurface(window) != nullptr) return window;
    if (!sdlRanOutOfMemory() && system.chooseDrawableVisual(window)) {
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
SDL_Window* targetWithSurface(DesktopKit& k, TargetWindow& target, WindowSystem& system) {
    SDL_Window* window = openTargetWindow(target, k.title, system);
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

// Why SDL found no display to use: memory first, then whatever the environment names.
void whyNoDisplay(FailureLine& why) {
    if (sdlRanOutOfMemory()) return formatLine(why, "out of memory while opening the display %s", displayInEnvironment());
    windowSystemInEnvironment().whyNoDisplay(why);
}

}  // namespace

std::string shownDisplayName() {
    const WindowSystem* system = picked.load();
    return (system != nullptr ? *system : windowSystemInEnvironment()).displayName();
}

void runSdlWindowThread(DesktopKit& k, WindowView& view) {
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
    picked = nullptr;
    for (WindowSystem* system : windowSystems()) system->beforeSdlStarts();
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
    WindowSystem& system = windowSystemFor(SDL_GetCurrentVideoDriver());
    picked = &system;
    system.beforeWindow();
    // Made anew in place: it is far too big for this thread's stack, and has nothing to destroy.
    static_assert(std::is_trivially_destructible_v<WindowView>);
    ::new (&view) WindowView{};
    WindowThread thread{.kit = k, .view = view, .system = system, .target = {.target = k.target}};
    const bool ownWindow = k.target.kind == TargetKind::ownWindow;
    view.window = ownWindow ? windowWithSurface(k, k.title, system) : targetWithSurface(k, thread.target, system);
    if (view.window == nullptr) return;
    if (!isForeign(k.target)) setWindowIcon(view.window);
    thread.refresh();  // the surface exists before the window is shown
    system.attach(view.window, k.target, k.wake);
    if (!isForeign(k.target)) SDL_ShowWindow(view.window);
    system.windowShown();
    reportStart(k, StartState::up);
    thread.run();
    SDL_DestroyWindow(view.window);  // leaving full screen restores the display
    system.detach();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

}  // namespace swirl
