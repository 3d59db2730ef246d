// SPDX-License-Identifier: MIT
// The outputs the Wayland window may be on: their modes, scales and logical sizes, the one the
// surface entered last, and its fractional scale; each change lays the window out anew.
#include <algorithm>

#include "platform/framebuffer.h"
#include "platform/wayland/wayland_window_state.h"

namespace swirl {

namespace {

// Finds the slot of a bound output, or null. Free slots hold a null output, so a null argument
// must not match one of them.
Output* outputOf(WaylandWindow& w, wl_output* output) {
    for (Output& each : w.outputs)
        if (each.output == output && output != nullptr) return &each;
    return nullptr;
}

void onGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
// Modes that are not the current one are passed over. The size is only stored here, and the layout
// waits for onOutputDone.
void onMode(void* data, wl_output* output, uint32_t flags, int32_t width, int32_t height, int32_t) {
    Output* o = outputOf(*static_cast<WaylandWindow*>(data), output);
    if (o == nullptr || (flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    o->scale.modeWidth = width;
    o->scale.modeHeight = height;
}
// Mode and scale come as separate events and this one closes the group, so the window is laid out
// once and not from half-changed values. Before the first configure there is nothing to lay out.
void onOutputDone(void* data, wl_output*) {
    auto& w = *static_cast<WaylandWindow*>(data);
    if (w.configured) relayout(w);
}
// A factor below 1 is taken as 1.
void onScale(void* data, wl_output* output, int32_t factor) {
    if (Output* o = outputOf(*static_cast<WaylandWindow*>(data), output)) o->scale.integerScale = std::max(factor, 1);
}
void onOutputName(void*, wl_output*, const char*) {}
}  // namespace

// The entries follow the protocol's order. The last two are name and description, which share one
// empty handler.
extern const wl_output_listener kOutputListener = {onGeometry, onMode, onOutputDone, onScale, onOutputName, onOutputName};

namespace {

void onLogicalPosition(void*, zxdg_output_v1*, int32_t, int32_t) {}
// The event names only the xdg object, so its slot is searched for. The size is stored and used by
// the next layout.
void onLogicalSize(void* data, zxdg_output_v1* xdg, int32_t width, int32_t height) {
    auto& w = *static_cast<WaylandWindow*>(data);
    for (Output& o : w.outputs)
        if (o.xdg == xdg) {
            o.scale.logicalWidth = width;
            o.scale.logicalHeight = height;
        }
}
void onXdgDone(void*, zxdg_output_v1*) {}
void onXdgName(void*, zxdg_output_v1*, const char*) {}
void onXdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {onLogicalPosition, onLogicalSize, onXdgDone, onXdgName, onXdgDescription};

}  // namespace

// Called when an output is bound and again when the manager is, as the two may be announced in
// either order. Whichever comes second makes the object, and the second test keeps it to one for
// each output.
void watchXdgOutput(WaylandWindow& w, Output& o) {
    if (w.xdgOutputs == nullptr || o.xdg != nullptr) return;
    o.xdg = zxdg_output_manager_v1_get_xdg_output(w.xdgOutputs, o.output);
    zxdg_output_v1_add_listener(o.xdg, &kXdgOutputListener, &w);
}

// Works on an empty slot too and leaves the slot free for another output. A caller that keeps
// using the window must first clear w.current if it points here. The release request needs version
// 3 of wl_output, which onGlobal insists on.
void dropOutput(Output& o) {
    if (o.xdg != nullptr) zxdg_output_v1_destroy(o.xdg);
    if (o.output != nullptr) wl_output_release(o.output);
    o = {};
}

namespace {

// A window across two outputs takes the scale of the one it entered last.
void onSurfaceEnter(void* data, wl_surface*, wl_output* output) {
    auto& w = *static_cast<WaylandWindow*>(data);
    if (Output* o = outputOf(w, output)) {
        o->entered = true;
        w.current = o;
        if (w.configured) relayout(w);
    }
}
void onSurfaceLeave(void* data, wl_surface*, wl_output* output) {
    auto& w = *static_cast<WaylandWindow*>(data);
    Output* o = outputOf(w, output);
    if (o == nullptr) return;
    o->entered = false;
    if (w.current != o) return;
    w.current = nullptr;
    // Falls back to an output the surface is still on, the last in slot order. With none left,
    // current stays null.
    for (Output& each : w.outputs)
        if (each.entered) w.current = &each;
    if (w.configured) relayout(w);
}
}  // namespace

extern const wl_surface_listener kSurfaceListener = {onSurfaceEnter, onSurfaceLeave};

namespace {

// The scale counts in 120ths, so 180 means 1.5.
void onPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
    auto& w = *static_cast<WaylandWindow*>(data);
    w.preferred120 = static_cast<int>(scale);
    if (w.configured) relayout(w);
}
}  // namespace

extern const wp_fractional_scale_v1_listener kFractionalListener = {onPreferredScale};

// The compositor's own preference for this surface wins once it has sent one. Until then the
// current output's scale serves, and without an output the plain unit.
int scale120(const WaylandWindow& w) {
    if (w.fractional != nullptr && w.preferred120 > 0) return w.preferred120;
    return w.current != nullptr ? deviceScale120(w.current->scale) : kScaleUnit;
}

// The output's logical size, for a full-screen configure that leaves the size to the client.
void outputLogicalSize(const Output* output, int& width, int& height) {
    // The page's own size is the answer when the output is unknown or has told neither size.
    width = kScreenWidth;
    height = kScreenHeight;
    if (output == nullptr) return;
    const OutputScale& s = output->scale;
    if (s.logicalWidth > 0) {
        width = s.logicalWidth;
        height = s.logicalHeight;
    } else if (s.modeWidth > 0) {
        // A mode counts device pixels: 3840 at scale 2 is 1920 logical. The lower bound of 1 keeps
        // the division defined before a scale is known.
        width = s.modeWidth / std::max(s.integerScale, 1);
        height = s.modeHeight / std::max(s.integerScale, 1);
    }
}

}  // namespace swirl
