// SPDX-License-Identifier: MIT
// The icon from the demo's picture: resampling, the stretch along the ramp, and its colours.
#include "tools/icon/icon_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "pattern/palette_ramp.h"
#include "platform/palette.h"

namespace swirl {

namespace {

struct Tap {
    int source;
    double weight;
};

// For each of `target` pixels in a row, the source pixels it is made of: the share of each that
// it covers when shrinking, the two nearest centres' linear blend when enlarging.
std::vector<std::vector<Tap>> resampleTaps(int source, int target) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(target));
    const double scale = static_cast<double>(source) / target;
    for (int i = 0; i < target; ++i) {
        auto& row = taps[static_cast<size_t>(i)];
        if (scale >= 1) {
            const double from = i * scale, to = from + scale;
            for (int j = static_cast<int>(from); j < source && j < to; ++j) {
                const double covered = std::min<double>(to, j + 1) - std::max<double>(from, j);
                if (covered > 0) row.push_back({j, covered / scale});
            }
        } else {
            const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, source - 1.0);
            const int low = static_cast<int>(centre);
            const int high = std::min(low + 1, source - 1);
            const double share = centre - low;
            row.push_back({low, 1 - share});
            if (high != low) row.push_back({high, share});
        }
    }
    return taps;
}

// A field of values resampled from side × side to size × size, rows first.
std::vector<double> resample(const std::vector<double>& field, int side, int size) {
    const auto taps = resampleTaps(side, size);
    std::vector<double> across(static_cast<size_t>(side * size), 0.0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < size; ++x) {
            for (const Tap& tap : taps[static_cast<size_t>(x)]) {
                across[static_cast<size_t>(y * size + x)] += tap.weight * field[static_cast<size_t>(y * side + tap.source)];
            }
        }
    }
    std::vector<double> result(static_cast<size_t>(size * size), 0.0);
    for (int y = 0; y < size; ++y) {
        for (const Tap& tap : taps[static_cast<size_t>(y)]) {
            for (int x = 0; x < size; ++x) {
                result[static_cast<size_t>(y * size + x)] += tap.weight * across[static_cast<size_t>(tap.source * size + x)];
            }
        }
    }
    return result;
}

struct Colour {
    double red, green, blue;
};

constexpr Colour displayed(int level) {
    const Rgb rgb = displayColour(rampColour(level));
    return {static_cast<double>(rgb.red), static_cast<double>(rgb.green), static_cast<double>(rgb.blue)};
}

// The ramp's two ends as the demo shows them: its darkest red and its blue.
constexpr Colour kRampStart = displayed(0);
constexpr Colour kRampEnd = displayed(31);

// Where a colour lies along the ramp, 0 at its start and 1 at its end.
double placeOnRamp(const uint8_t* rgb) {
    const double axisRed = kRampEnd.red - kRampStart.red, axisGreen = kRampEnd.green - kRampStart.green,
                 axisBlue = kRampEnd.blue - kRampStart.blue;
    const double along = (rgb[0] - kRampStart.red) * axisRed + (rgb[1] - kRampStart.green) * axisGreen +
                         (rgb[2] - kRampStart.blue) * axisBlue;
    return std::clamp(along / (axisRed * axisRed + axisGreen * axisGreen + axisBlue * axisBlue), 0.0, 1.0);
}

// The value that `share` of the field lies below.
double quantile(std::vector<double> field, double share) {
    const auto at = static_cast<size_t>(share * static_cast<double>(field.size() - 1));
    std::nth_element(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(at), field.end());
    return field[at];
}

uint8_t brightened(double start, double end, double place) {
    constexpr double kBrightness = 2;  // the ramp's blue, 125 of 255, comes out at 250
    return static_cast<uint8_t>(std::lround(std::min(255.0, kBrightness * (start + (end - start) * place))));
}

}  // namespace

RgbPicture iconOf(const RgbPicture& picture, int size) {
    constexpr int side = kIconSourceSide;
    const int left = (picture.width - side) / 2, top = (picture.height - side) / 2;
    std::vector<double> places(static_cast<size_t>(side * side));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            places[static_cast<size_t>(y * side + x)] =
                placeOnRamp(&picture.rgb[static_cast<size_t>(((top + y) * picture.width + left + x) * 3)]);
        }
    }
    const std::vector<double> resampled = resample(places, side, size);
    // The darkest and brightest fiftieth are left out of the stretch, so that a few stray
    // pixels do not hold the rest back.
    const double low = quantile(resampled, 0.02), high = quantile(resampled, 0.98);
    const double span = std::max(high - low, 1e-9);
    RgbPicture icon{size, size, std::vector<uint8_t>(static_cast<size_t>(size * size * 3))};
    for (size_t i = 0; i < resampled.size(); ++i) {
        const double place = std::clamp((resampled[i] - low) / span, 0.0, 1.0);
        icon.rgb[i * 3] = brightened(kRampStart.red, kRampEnd.red, place);
        icon.rgb[i * 3 + 1] = brightened(kRampStart.green, kRampEnd.green, place);
        icon.rgb[i * 3 + 2] = brightened(kRampStart.blue, kRampEnd.blue, place);
    }
    return icon;
}

}  // namespace swirl
