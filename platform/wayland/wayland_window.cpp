// SPDX-License-Identifier: MIT
// The Wayland window thread: connects, makes a libdecor frame around a surface of its own, paints
// the page into wl_shm buffers at the device's size about every 10 ms, and turns keys into key texts.
#include "platform/wayland/wayland_window.h"

#include <libdecor.h>
#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/desktop/failure_line.h"
#include "platform/wayland/wayland_faults.h"
#include "platform/wayland/wayland_window_state.h"
#include "xdg-shell-client-protocol.h"

namespace swirl {

namespace {

using Clock = WaylandClock;
// How often run takes the page's changes, 100 times a second at most; how often they are shown
// also depends on the frame callbacks.
constexpr auto kRefreshPeriod = std::chrono::milliseconds(10);

// For faults met outside connect, whose own faults are reported as a failed start instead. It does
// not return, so callers need no path after it.
[[noreturn]] void endWithDisplayFault(WaylandWindow& w) {
    FailureLine why, line;
    whyDisplayFailed(why, w.display, "");
    formatLine(line, "swirl: %s", why.text);
    endWithLine(line.text);
}

}  // namespace

// Works out the layout from the scale and the full-screen state, then sizes the buffers to it. It
// draws nothing: the flags it sets make the next present repaint. Every event that changes the
// scale or the size ends here.
void relayout(WaylandWindow& w) {
    const int scale = scale120(w);
    const bool viewporter = w.viewport != nullptr;
    const PictureLayout next = w.fullScreen ? fullScreenLayout(w.fullWidth, w.fullHeight, scale, viewporter, w.compositorScales)
                                            : windowLayout(scale, viewporter);
    // An unchanged layout costs nothing, but the first call must go on even if the layouts are
    // equal, since no buffer exists yet.
    if (next == w.layout && w.buffers.pair[0].buffer != nullptr) return;
    // The buffers come before w.layout is replaced, so the new layout is never stored without
    // buffers of its size.
    if (!sizeBuffers(w.buffers, next.bufferWidth, next.bufferHeight)) {
        if (!w.fullScreen) endOutOfMemory("drawing the window");
        reportFailure("swirl: full screen cannot be shown (out of memory); back in the window");
        libdecor_frame_unset_fullscreen(w.frame);
        // Cleared at once and not with the compositor's answer, so the call below lays out the
        // window. It can recurse only once: a second failure is no longer full screen and ends the
        // program.
        w.fullScreen = false;
        return relayout(w);
    }
    w.layout = next;
    w.layoutChanged = true;
    w.unshown = true;
}

namespace {

// A frame callback fires once. Clearing the pointer is what lets present commit again.
void onFrameDone(void* data, wl_callback* callback, uint32_t) {
    auto& w = *static_cast<WaylandWindow*>(data);
    wl_callback_destroy(callback);
    w.frameCallback = nullptr;
}
const wl_callback_listener kFrameListener = {onFrameDone};

// Paints what the free buffer lacks of the page and commits it; waits while the compositor has
// not shown the last commit, unless a configure must be answered.
void present(WaylandWindow& w) {
    if (!w.configured || w.layout.bufferWidth == 0 || (!w.unshown && !w.layoutChanged)) return;
    // A changed layout does not wait for the frame callback, because the configure it answers may
    // be what the compositor is waiting for.
    if (w.frameCallback != nullptr && !w.layoutChanged) return;
    ShmBuffer* buffer = freeBuffer(w.buffers);
    // The compositor still holds the buffers. The flags stay set, so a later turn of the loop
    // tries again.
    if (buffer == nullptr) return;
    // A buffer painted for another layout has the picture in other places, so changed rectangles
    // alone would not mend it.
    const bool whole = buffer->stale || !(buffer->layout == w.layout);
    // Each buffer keeps its own record of what it shows, as it may have missed several changes
    // while another was on screen. The pending rows are cleared only after this has read them.
    showLatest(buffer->shown, w.latest, w.latestPalette, buffer->pendingRows, whole);
    buffer->pendingRows = {};
    const XrgbBuffer pixels{buffer->pixels, buffer->width, buffer->height};
    if (whole) {
        paintAll(pixels, w.layout, w.latest, w.colours);
        // The largest size stands for the whole surface, whatever the layout.
        wl_surface_damage_buffer(w.surface, 0, 0, INT32_MAX, INT32_MAX);
    } else {
        // Leaves in w.covered the rectangles it painted, already in buffer pixels, which is the
        // unit the damage request takes.
        paintDamage(pixels, w.layout, w.latest, w.colours, buffer->shown.damage, w.covered);
        for (int i = 0; i < w.covered.count; ++i) {
            const PixelRect& r = w.covered.rects[static_cast<size_t>(i)];
            wl_surface_damage_buffer(w.surface, r.left, r.top, r.width, r.height);
        }
    }
    buffer->layout = w.layout;
    buffer->stale = false;
    if (w.layoutChanged) {
        // Scale and viewport take effect with the commit below, together with the buffer they
        // belong to. Sent apart from it, they would stretch the old picture for a moment.
        wl_surface_set_buffer_scale(w.surface, w.layout.bufferScale);
        if (w.viewport != nullptr) {
            if (w.layout.viewport) wp_viewport_set_destination(w.viewport, w.layout.surfaceWidth, w.layout.surfaceHeight);
            else wp_viewport_set_destination(w.viewport, -1, -1);
        }
    }
    wl_surface_attach(w.surface, buffer->buffer, 0, 0);
    // From here on the compositor may read the pixels, so the buffer must not be painted again
    // until it is released.
    buffer->busy = true;
    // A layout change may get here with a callback still under way, and that one is kept. A new
    // one has to be asked for before the commit it belongs to.
    if (w.frameCallback == nullptr) {
        w.frameCallback = wl_surface_frame(w.surface);
        wl_callback_add_listener(w.frameCallback, &kFrameListener, &w);
    }
    wl_surface_commit(w.surface);
    // Cleared only after the commit, so each early return above leaves the work to be done later.
    w.unshown = false;
    w.layoutChanged = false;
}

// Brings w.latest up to date and notes the changed rows for the buffers. A new palette alone also
// asks for a repaint, as it recolours rows that did not change themselves.
void takePage(WaylandWindow& w) {
    const auto [band, paletteChanged] = takePageChanges(*w.kit, w.latest, w.latestPalette);
    noteChangedRows(w.buffers, band);
    if (paletteChanged) w.colours = xrgbColours(w.latestPalette);
    if (!band.empty() || paletteChanged) w.unshown = true;
}

// Equal limits make tiling compositors float the window at its size.
void fixWindowSize(WaylandWindow& w, bool fixed) {
    libdecor_frame_set_min_content_size(w.frame, kScreenWidth, kScreenHeight);
    // A maximum of 0 means no limit. The minimum stays the page's size either way.
    libdecor_frame_set_max_content_size(w.frame, fixed ? kScreenWidth : 0, fixed ? kScreenHeight : 0);
}

}  // namespace

// Only sends the request. w.fullScreen and the layout follow in onConfigure, so the compositor may
// refuse and nothing here needs undoing.
void setFullScreen(WaylandWindow& w, bool on) {
    if (on) {
        // mutter refuses full screen to a window that cannot be resized: the limit goes first,
        // at once (libdecor would send it only with the next configure's answer).
        fixWindowSize(w, false);
        if (xdg_toplevel* toplevel = libdecor_frame_get_xdg_toplevel(w.frame)) {
            xdg_toplevel_set_max_size(toplevel, 0, 0);
            wl_surface_commit(w.surface);
        }
        // Full screen goes to the output the window is on. Null leaves the choice to the
        // compositor.
        libdecor_frame_set_fullscreen(w.frame, w.current != nullptr ? w.current->output : nullptr);
    } else {
        libdecor_frame_unset_fullscreen(w.frame);
    }
}

namespace {

// ---- the registry

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto& w = *static_cast<WaylandWindow*>(data);
    auto is = [&](const wl_interface& wanted) { return std::strcmp(interface, wanted.name) == 0; };
    auto bind = [&](const wl_interface& wanted, uint32_t highest) {
        // Binds at the lower of the two versions, as asking for more than is offered is a protocol
        // error: 6 offered and 4 wanted gives 4, while 3 offered gives 3.
        return wl_registry_bind(registry, name, &wanted, std::min(version, highest));
    };
    // The null test, here and in the branches below, keeps the first global of a kind and ignores
    // later ones.
    if (is(wl_compositor_interface) && w.compositor == nullptr) {
        w.compositorVersion = std::min<uint32_t>(version, 4);
        w.compositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, 4));
    } else if (is(wl_shm_interface) && w.buffers.shm == nullptr) {
        w.buffers.shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
    } else if (is(wl_seat_interface) && w.seat == nullptr && version >= 4) {
        // Version 4 is the first to send the repeat rate and delay, so an older seat is left
        // alone.
        w.seat = static_cast<wl_seat*>(bind(wl_seat_interface, 5));
        wl_seat_add_listener(w.seat, &kSeatListener, &w);
    } else if (is(wp_viewporter_interface) && w.viewporter == nullptr) {
        w.viewporter = static_cast<wp_viewporter*>(bind(wp_viewporter_interface, 1));
    } else if (is(wp_fractional_scale_manager_v1_interface) && w.fractionalScales == nullptr) {
        w.fractionalScales = static_cast<wp_fractional_scale_manager_v1*>(bind(wp_fractional_scale_manager_v1_interface, 1));
    } else if (is(zxdg_output_manager_v1_interface) && w.xdgOutputs == nullptr && version >= 2) {
        w.xdgOutputs = static_cast<zxdg_output_manager_v1*>(bind(zxdg_output_manager_v1_interface, 3));
        // Outputs announced before the manager get their xdg object now; later ones get it as they
        // are bound.
        for (Output& o : w.outputs)
            if (o.output != nullptr) watchXdgOutput(w, o);
    } else if (is(wl_output_interface) && version >= 3) {
        // Takes the first free slot. With all slots in use, a further output is ignored.
        for (Output& o : w.outputs) {
            if (o.output != nullptr) continue;
            o.output = static_cast<wl_output*>(bind(wl_output_interface, 3));
            // The removal event gives only this number, so it is kept to find the slot again.
            o.name = name;
            wl_output_add_listener(o.output, &kOutputListener, &w);
            watchXdgOutput(w, o);
            break;
        }
    }
}
void onGlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto& w = *static_cast<WaylandWindow*>(data);
    for (Output& o : w.outputs) {
        if (o.output == nullptr || o.name != name) continue;
        // Cleared before the slot is emptied, or current would point at an output that is gone.
        if (w.current == &o) w.current = nullptr;
        dropOutput(o);
        for (Output& each : w.outputs)
            if (each.entered) w.current = &each;
        if (w.configured) relayout(w);
    }
}
const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

// ---- the frame

void onDecorError(libdecor*, libdecor_error, const char* message) {
    // The frame cannot go on after such an error, so the program ends with its line.
    FailureLine line;
    formatLine(line, "swirl: the Wayland display %s cannot show the window: %s", compositorName().c_str(), message);
    endWithLine(line.text);
}
libdecor_interface kDecorInterface = {onDecorError, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};

// The compositor sets state and size here: the state is taken first, as it decides which size
// counts, then the frame is answered and the picture laid out. The new picture itself is left to
// present.
void onConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
    auto& w = *static_cast<WaylandWindow*>(data);
    libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
    if (libdecor_configuration_get_window_state(configuration, &state)) {
        const bool wasFullScreen = w.fullScreen;
        w.fullScreen = (state & LIBDECOR_WINDOW_STATE_FULLSCREEN) != 0;
        // Puts back the size limit that setFullScreen lifted on the way in.
        if (wasFullScreen && !w.fullScreen) fixWindowSize(w, true);
        // The window has one size: a maximise request goes full screen instead, as on X11.
        if ((state & LIBDECOR_WINDOW_STATE_MAXIMIZED) != 0 && !w.fullScreen) {
            // Full screen is only asked for here. This configure is still answered at the window's
            // size, and a later one brings the new state.
            libdecor_frame_unset_maximized(frame);
            setFullScreen(w, true);
        }
    }
    int width = kScreenWidth, height = kScreenHeight;
    if (w.fullScreen) {
        // The compositor may leave the size open, and then the output's logical size fills in.
        if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height) || width <= 0 || height <= 0)
            outputLogicalSize(w.current, width, height);
        // Kept for later layouts, since a scale change alone brings no new size.
        w.fullWidth = width;
        w.fullHeight = height;
    }
    libdecor_state* content = libdecor_state_new(width, height);
    libdecor_frame_commit(frame, content, configuration);
    // The commit has used the state by now, and it is ours to free.
    libdecor_state_free(content);
    w.configured = true;
    w.layoutChanged = true;  // the ack goes with the next commit
    // This may return early on an unchanged layout. The flag set above still makes present commit,
    // so the configure is answered.
    relayout(w);
}
void onClose(libdecor_frame*, void* data) { onCloseRequest(static_cast<WaylandWindow*>(data)->arrived); }
// The frame wants its own pending state committed. No buffer is attached, so the picture stays as
// it is.
void onCommit(libdecor_frame*, void* data) { wl_surface_commit(static_cast<WaylandWindow*>(data)->surface); }
void onDismissPopup(libdecor_frame*, const char*, void*) {}
libdecor_frame_interface kFrameInterface = {onConfigure, onClose, onCommit, onDismissPopup, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};

// ---- the connection

// Waits up to `timeoutMs` (-1: no limit) for the compositor or the wake channel, and dispatches
// what came. A fault of the connection ends the program with its line.
void waitAndDispatch(WaylandWindow& w, int timeoutMs) {
    wl_display* d = w.display;
    // Reading can be prepared only while the queue is empty. Events already queued are handled
    // first, or poll could sleep while they wait.
    while (wl_display_prepare_read(d) != 0)
        if (wl_display_dispatch_pending(d) < 0) endWithDisplayFault(w);
    // Sends the queued requests before sleeping, as the compositor cannot answer what it has not
    // got. EAGAIN means the socket is full, and then poll also waits for room to write.
    const int flushed = wl_display_flush(d);
    if (flushed < 0 && errno != EAGAIN) {
        // A prepared read must end in a read or a cancel, here and on each path below.
        wl_display_cancel_read(d);
        endWithDisplayFault(w);
    }
    pollfd waits[2] = {{wl_display_get_fd(d), static_cast<short>(POLLIN | (flushed < 0 ? POLLOUT : 0)), 0},
                       {w.kit->wake.readEnd, POLLIN, 0}};
    // Without a wake channel only the display is waited for. The second entry's revents then stay
    // 0, so the test below is false.
    const int ready = poll(waits, w.kit->wake.readEnd >= 0 ? 2 : 1, timeoutMs);
    // Hang-ups and errors also go to the read, which fails and so leads to the line that tells the
    // fault.
    if (ready > 0 && (waits[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
        if (wl_display_read_events(d) < 0) endWithDisplayFault(w);
    } else {
        // Also taken on a timeout, on an interrupted poll and when only the wake channel stirred.
        wl_display_cancel_read(d);
    }
    if (ready > 0 && (waits[1].revents & POLLIN) != 0) drainWakeChannel(w.kit->wake);
    // The read only queues events. The handlers run here, on this thread, so the window's state
    // needs no lock against them.
    if (wl_display_dispatch_pending(d) < 0) endWithDisplayFault(w);
}

// Takes down a window in any state of completion, hence the null tests. What was made from an
// object goes before that object, and the connection goes last of the Wayland parts.
void endWindow(WaylandWindow& w) {
    if (w.frameCallback != nullptr) wl_callback_destroy(w.frameCallback);
    if (w.frame != nullptr) libdecor_frame_unref(w.frame);
    if (w.decor != nullptr) libdecor_unref(w.decor);
    endBuffers(w.buffers);
    if (w.fractional != nullptr) wp_fractional_scale_v1_destroy(w.fractional);
    if (w.viewport != nullptr) wp_viewport_destroy(w.viewport);
    if (w.surface != nullptr) wl_surface_destroy(w.surface);
    if (w.keyboard != nullptr) wl_keyboard_release(w.keyboard);
    if (w.seat != nullptr) wl_seat_destroy(w.seat);
    for (Output& o : w.outputs) dropOutput(o);
    if (w.xdgOutputs != nullptr) zxdg_output_manager_v1_destroy(w.xdgOutputs);
    if (w.fractionalScales != nullptr) wp_fractional_scale_manager_v1_destroy(w.fractionalScales);
    if (w.viewporter != nullptr) wp_viewporter_destroy(w.viewporter);
    if (w.buffers.shm != nullptr) wl_shm_destroy(w.buffers.shm);
    if (w.compositor != nullptr) wl_compositor_destroy(w.compositor);
    if (w.registry != nullptr) wl_registry_destroy(w.registry);
    if (w.display != nullptr) {
        // Sends the destroy requests still queued before the connection closes.
        wl_display_flush(w.display);
        wl_display_disconnect(w.display);
    }
    endXkb(w.xkb);
    DesktopKit* k = w.kit;
    // Rebuilt in place, so the backend's pointer stays good and the next start finds default
    // values. Only the kit is carried over.
    w.~WaylandWindow();
    ::new (&w) WaylandWindow{};
    w.kit = k;
}

// The window is taken down before the failure is reported, so none of it is left when the report
// is acted on. The text must not lie inside w, which is rebuilt first.
void failToStart(WaylandWindow& w, const char* why) {
    DesktopKit& k = *w.kit;
    endWindow(w);
    k.displayAnswered = true;
    reportStart(k, StartState::failed, why);
}

// Connects and learns the globals; false, with the start reported failed, when it cannot.
bool connect(WaylandWindow& w) {
    FailureLine why;
    keepLibraryLogQuiet();
    w.display = wl_display_connect(nullptr);
    if (w.display == nullptr) {
        // The errno is handed on at once, before another call can change it.
        whyNoConnection(why, errno);
        failToStart(w, why.text);
        return false;
    }
    w.registry = wl_display_get_registry(w.display);
    wl_registry_add_listener(w.registry, &kRegistryListener, &w);
    // The globals, then what the outputs and the seat say of themselves.
    for (int round = 0; round < 2; ++round) {
        // The first round brings the globals, and onGlobal binds them. The second brings the
        // replies to those binds, such as output modes and seat capabilities.
        if (wl_display_roundtrip(w.display) < 0) {
            whyDisplayFailed(why, w.display, " while starting");
            failToStart(w, why.text);
            return false;
        }
        w.kit->displayAnswered = true;
    }
    // Only these two are indispensable. Without a seat, a viewporter or the scale managers the
    // window still opens.
    const char* missing = w.compositor == nullptr ? "wl_compositor" : w.buffers.shm == nullptr ? "wl_shm" : nullptr;
    if (missing != nullptr) {
        formatLine(why, "the Wayland display %s offers no %s", compositorName().c_str(), missing);
        failToStart(w, why.text);
        return false;
    }
    return true;
}

// Builds from the surface outwards: its listeners and scale objects, then the frame around it. A
// failing step has cleaned up and reported through failToStart, so the caller just returns.
bool makeWindow(WaylandWindow& w) {
    DesktopKit& k = *w.kit;
    if (!startXkb(w.xkb)) {
        failToStart(w, "out of memory while reading the keymap");
        return false;
    }
    w.surface = wl_compositor_create_surface(w.compositor);
    wl_surface_add_listener(w.surface, &kSurfaceListener, &w);
    if (w.viewporter != nullptr) w.viewport = wp_viewporter_get_viewport(w.viewporter, w.surface);
    if (w.fractionalScales != nullptr) {
        w.fractional = wp_fractional_scale_manager_v1_get_fractional_scale(w.fractionalScales, w.surface);
        wp_fractional_scale_v1_add_listener(w.fractional, &kFractionalListener, &w);
    }
    w.decor = libdecor_new(w.display, &kDecorInterface);
    if (w.decor == nullptr) {
        failToStart(w, "out of memory while making the window");
        return false;
    }
    w.frame = libdecor_decorate(w.decor, w.surface, &kFrameInterface, &w);
    if (w.frame == nullptr) {
        failToStart(w, "out of memory while making the window");
        return false;
    }
    libdecor_frame_set_title(w.frame, k.title.c_str());
    libdecor_frame_set_app_id(w.frame, "swirl");  // the desktop entry's, whatever the file's name
    // The limit is set before the frame is mapped, so the compositor knows the fixed size from the
    // start.
    fixWindowSize(w, true);
    libdecor_frame_unset_capabilities(w.frame, LIBDECOR_ACTION_RESIZE);
    libdecor_frame_map(w.frame);
    return true;
}

// Each turn sleeps until the next refresh or key repeat, or until an event or the wake channel
// ends the sleep. Keys are handed over before the page is taken, and the stop request is looked at
// once a turn.
void run(WaylandWindow& w) {
    DesktopKit& k = *w.kit;
    auto nextRefresh = Clock::now();
    while (!k.stopRequested.load()) {
        auto until = nextRefresh;
        if (w.repeating) until = std::min(until, w.nextRepeat);
        // Rounded up: 0.4 ms left waits 1 ms, where rounding down would spin with waits of 0 until
        // the time came.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        // A time already past gives 0. A negative wait must not get through, as -1 would mean no
        // limit.
        waitAndDispatch(w, static_cast<int>(std::max<long long>(wait, 0)));
        // Comes after the dispatch, so a release that has just arrived stops the repeat before
        // another press is made.
        repeatKeys(w);
        handOverKeys(k, w.arrived);
        if (Clock::now() >= nextRefresh) {
            takePage(w);
            nextRefresh += kRefreshPeriod;
            // After a stall the missed refreshes are skipped: 35 ms late, one step of 10 is not
            // enough, so the next is set 10 ms from now.
            if (nextRefresh < Clock::now()) nextRefresh = Clock::now() + kRefreshPeriod;
        }
        // Tried on every turn, not only at a refresh, as the events just handled may have freed a
        // buffer or ended a frame.
        present(w);
    }
}

}  // namespace

// Running out of memory gives null and not an exception. The same object serves every later start.
WaylandWindow* makeWaylandWindow() {
    void* memory = std::malloc(sizeof(WaylandWindow));
    return memory != nullptr ? ::new (memory) WaylandWindow{} : nullptr;
}

void runWaylandWindow(DesktopKit& k, WaylandWindow& w) {
    keepStopSignalsAway();
    // Set before connecting, because failToStart reports through it.
    w.kit = &k;
    const char* scaling = std::getenv("SWIRL_WAYLAND_SCALING");
    w.compositorScales = scaling != nullptr && std::strcmp(scaling, "compositor") == 0;
    // Whichever step failed has already reported and taken the window down.
    if (!connect(w) || !makeWindow(w)) return;
    // The first picture is in the window before it counts as shown.
    takePage(w);
    while (!k.stopRequested.load() && (!w.configured || w.unshown || w.layoutChanged)) {
        // The limit of 10 ms lets the loop notice a stop request even if the compositor never
        // sends a configure.
        waitAndDispatch(w, 10);
        present(w);
    }
    // The answer shows that the compositor has handled the first commit, so a refusal of it
    // surfaces before the start is reported as up.
    if (wl_display_roundtrip(w.display) < 0) endWithDisplayFault(w);
    reportStart(k, StartState::up);
    run(w);
    endWindow(w);
}

}  // namespace swirl
