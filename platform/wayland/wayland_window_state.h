// SPDX-License-Identifier: MIT
#pragma once
// What the Wayland window thread's parts share (wayland_window.cpp, wayland_keyboard.cpp,
// wayland_outputs.cpp): the window's state, one record on the window thread alone.

#include <libdecor.h>
#include <wayland-client.h>

#include <array>
#include <chrono>
#include <cstdint>

#include "fractional-scale-v1-client-protocol.h"
#include "platform/desktop/desktop_kit.h"
#include "platform/keyboard.h"
#include "platform/wayland/picture_layout.h"
#include "platform/wayland/shm_buffers.h"
#include "platform/wayland/shm_painter.h"
#include "platform/wayland/xkb_keys.h"
#include "viewporter-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace swirl {

using WaylandClock = std::chrono::steady_clock;
inline constexpr int kMostOutputs = 16;

struct Output {
    wl_output* output = nullptr;
    uint32_t name = 0;  // the registry's
    zxdg_output_v1* xdg = nullptr;
    OutputScale scale;
    bool entered = false;  // the surface is on it
};

struct WaylandWindow {
    DesktopKit* kit = nullptr;
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    uint32_t compositorVersion = 0;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wp_viewporter* viewporter = nullptr;
    wp_fractional_scale_manager_v1* fractionalScales = nullptr;
    zxdg_output_manager_v1* xdgOutputs = nullptr;
    std::array<Output, kMostOutputs> outputs{};
    Output* current = nullptr;  // the output the surface entered last, and is still on

    wl_surface* surface = nullptr;
    wp_viewport* viewport = nullptr;
    wp_fractional_scale_v1* fractional = nullptr;
    int preferred120 = 0;
    libdecor* decor = nullptr;
    libdecor_frame* frame = nullptr;
    wl_callback* frameCallback = nullptr;  // the compositor has not yet shown the last commit

    bool compositorScales = false;  // SWIRL_WAYLAND_SCALING=compositor, for the benchmark (see picture_layout.h)
    bool configured = false;
    bool fullScreen = false;
    int fullWidth = 0, fullHeight = 0;  // the configured full-screen size, logical
    PictureLayout layout;
    bool layoutChanged = false;  // the next commit must carry the new layout (or a configure's ack)
    bool unshown = true;         // the page has changed since the last commit
    ShmBuffers buffers;
    PageRows latest{};
    Palette latestPalette{};
    XrgbPalette colours{};
    Damage covered;

    XkbKeys xkb;
    KeyboardState keys;
    KeyQueue arrived;
    uint32_t repeatKey = 0;
    bool repeating = false;
    WaylandClock::time_point nextRepeat;
};

// The window's layout for its state now: new buffers where the size changed (wayland_window.cpp).
void relayout(WaylandWindow& w);
// Asks the compositor for full screen on the window's output, or for the window back.
void setFullScreen(WaylandWindow& w, bool on);

// The seat and its keyboard (wayland_keyboard.cpp): keys through the shared key rules.
extern const wl_seat_listener kSeatListener;
// The held key's repeats that are due, at the compositor's rate.
void repeatKeys(WaylandWindow& w);

// The outputs, the surface on them and its scale (wayland_outputs.cpp).
extern const wl_output_listener kOutputListener;
extern const wl_surface_listener kSurfaceListener;
extern const wp_fractional_scale_v1_listener kFractionalListener;
void watchXdgOutput(WaylandWindow& w, Output& o);
void dropOutput(Output& o);
// The device pixels per logical pixel where the surface is, in 120ths.
int scale120(const WaylandWindow& w);
// The output's logical size, for a full-screen configure that leaves the size to the client.
void outputLogicalSize(const Output* output, int& width, int& height);

}  // namespace swirl
