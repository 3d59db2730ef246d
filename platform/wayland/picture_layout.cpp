// SPDX-License-Identifier: MIT
// The picture's place on a Wayland surface at any scale (see picture_layout.h).
#include "platform/wayland/picture_layout.h"

#include <algorithm>

#include "platform/framebuffer.h"

namespace swirl {

namespace {

// The surface at that scale: whole scales are the buffer scale, others a viewport when there is one.
PictureLayout mapped(int surfaceWidth, int surfaceHeight, int scale120, bool haveViewporter) {
    PictureLayout layout;
    layout.surfaceWidth = surfaceWidth;
    layout.surfaceHeight = surfaceHeight;
    if (scale120 % kScaleUnit != 0 && !haveViewporter) scale120 = (scale120 / kScaleUnit + 1) * kScaleUnit;
    if (scale120 % kScaleUnit == 0) {
        layout.bufferScale = scale120 / kScaleUnit;
        layout.bufferWidth = surfaceWidth * layout.bufferScale;
        layout.bufferHeight = surfaceHeight * layout.bufferScale;
    } else {
        layout.viewport = true;
        layout.bufferWidth = static_cast<int>((int64_t{surfaceWidth} * scale120 + kScaleUnit / 2) / kScaleUnit);
        layout.bufferHeight = static_cast<int>((int64_t{surfaceHeight} * scale120 + kScaleUnit / 2) / kScaleUnit);
    }
    return layout;
}

}  // namespace

int deviceScale120(const OutputScale& output) {
    if (output.preferred120 > 0) return output.preferred120;
    if (output.modeWidth > 0 && output.logicalWidth > 0) {
        // A rotated output swaps its mode's sides against the logical ones.
        const bool turned = (output.modeWidth > output.modeHeight) != (output.logicalWidth > output.logicalHeight);
        const int mode = turned ? output.modeHeight : output.modeWidth;
        const int scale = static_cast<int>((int64_t{mode} * kScaleUnit + output.logicalWidth / 2) / output.logicalWidth);
        // mutter's physical layout gives logical sizes in device pixels: its wl_output.scale says more.
        const bool physicalLayout = scale == kScaleUnit && output.integerScale > 1;
        if (scale >= kScaleUnit / 4 && !physicalLayout) return scale;
    }
    return std::max(output.integerScale, 1) * kScaleUnit;
}

PictureLayout windowLayout(int scale120, bool haveViewporter) {
    PictureLayout layout = mapped(kScreenWidth, kScreenHeight, std::max(scale120, kScaleUnit / 4), haveViewporter);
    layout.width = layout.bufferWidth;
    layout.height = layout.bufferHeight;
    return layout;
}

PictureLayout fullScreenLayout(int logicalWidth, int logicalHeight, int scale120, bool haveViewporter,
                               bool compositorScales) {
    PictureLayout layout = mapped(std::max(logicalWidth, 1), std::max(logicalHeight, 1), std::max(scale120, kScaleUnit / 4), haveViewporter);
    const int factor = std::max(1, std::min(layout.bufferWidth / kScreenWidth, layout.bufferHeight / kScreenHeight));
    if (compositorScales && haveViewporter && layout.bufferWidth % factor == 0 && layout.bufferHeight % factor == 0) {
        layout.bufferWidth /= factor;
        layout.bufferHeight /= factor;
        layout.bufferScale = 1;
        layout.viewport = true;
        layout.width = kScreenWidth;
        layout.height = kScreenHeight;
        layout.left = (layout.bufferWidth - layout.width) / 2;
        layout.top = (layout.bufferHeight - layout.height) / 2;
        return layout;
    }
    layout.width = kScreenWidth * factor;
    layout.height = kScreenHeight * factor;
    // A buffer smaller than one picture shows its middle.
    layout.left = (layout.bufferWidth - layout.width) / 2;
    layout.top = (layout.bufferHeight - layout.height) / 2;
    return layout;
}

}  // namespace swirl
