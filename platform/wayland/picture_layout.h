// SPDX-License-Identifier: MIT
#pragma once
// Where the 320 × 200 picture goes on a Wayland surface: the buffer's size in device pixels, how
// the compositor maps it to the surface, and the picture's place in it. Plain arithmetic.

#include <cstdint>

namespace swirl {

// A scale in 120ths, as wp_fractional_scale_v1 counts it: 120 is 1, 180 is 1.5, 240 is 2.
inline constexpr int kScaleUnit = 120;

struct PictureLayout {
    int bufferWidth = 0, bufferHeight = 0;    // device pixels
    int surfaceWidth = 0, surfaceHeight = 0;  // logical pixels
    int bufferScale = 1;                      // wl_surface.set_buffer_scale
    bool viewport = false;                    // a wp_viewport maps the buffer onto the surface's size
    int left = 0, top = 0, width = 0, height = 0;  // the picture, in the buffer's pixels
    friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

// The device pixels per logical pixel of an output, in 120ths: what fractional scale says when
// the compositor offers it; else the output's mode against its logical size (xdg_output), which
// shows a fractional scale the wl_output.scale rounds up (unless the two are the same, as in
// mutter's physical layout); else wl_output.scale. 0 for unknown.
struct OutputScale {
    int preferred120 = 0;                      // wp_fractional_scale_v1.preferred_scale
    int modeWidth = 0, modeHeight = 0;         // wl_output.mode, current
    int logicalWidth = 0, logicalHeight = 0;   // zxdg_output_v1.logical_size
    int integerScale = 1;                      // wl_output.scale
};
int deviceScale120(const OutputScale& output);

// The window: 320 × 200 logical, drawn at the device's size, each screen pixel a whole square of
// device pixels where the scale is whole. Without a viewporter a fractional scale is rounded up.
PictureLayout windowLayout(int scale120, bool haveViewporter);
// Full screen over a surface of that logical size: the buffer at the device's size, the picture
// scaled by the largest whole factor of device pixels that fits, centred on black. With
// `compositorScales` (and a viewporter) the buffer is that factor smaller and a viewport scales
// it instead, where the factor divides both sides: exact only where the compositor scales by
// nearest neighbours (sway, weston), and measured against the other in bench/wayland_cost.py.
PictureLayout fullScreenLayout(int logicalWidth, int logicalHeight, int scale120, bool haveViewporter,
                               bool compositorScales = false);

}  // namespace swirl
