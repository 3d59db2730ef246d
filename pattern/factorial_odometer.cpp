// SPDX-License-Identifier: MIT
// The factorial odometer: its wheels, their carries and the running product in decimal digits.
#include "pattern/factorial_odometer.h"

#include <algorithm>
#include <charconv>
#include <new>

namespace swirl {

FactorialOdometer createOdometer(int16_t topWheel) {
    FactorialOdometer odometer{};
    odometer.topWheel = std::clamp<int16_t>(topWheel, 2, kLargestTopWheel);
    return odometer;
}

void reset(FactorialOdometer& odometer) {
    for (int16_t j = 2; j <= odometer.topWheel; ++j) wheel(odometer, j) = 1;
    odometer.product = 1;
}

namespace {
// Multiplies the wheel's new value in and divides its old one out; exact because the
// product holds the old value as a factor.
void turnUp(FactorialOdometer& odometer, int16_t j) {
    int16_t& w = wheel(odometer, j);
    w = static_cast<int16_t>(w + 1);
    const auto before = static_cast<int16_t>(w - 1);
    odometer.product = (int32_t{w} * odometer.product) / int32_t{before};
}
}  // namespace

AdvanceResult advance(FactorialOdometer& odometer) {
    int16_t j = 2;
    turnUp(odometer, j);
    for (;;) {
        if (wheel(odometer, j) <= j) return AdvanceResult::nextStep;
        // The last wheel is left standing at topWheel + 1, still a factor of the product.
        if (j == odometer.topWheel) return AdvanceResult::overflow;
        odometer.product /= int32_t{wheel(odometer, j)};
        wheel(odometer, j) = 1;
        j = static_cast<int16_t>(j + 1);
        turnUp(odometer, j);
    }
}

std::string digitText(const FactorialOdometer& odometer) {
    // to_chars writes what "% d" writes, less the blank in front of a positive value.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, odometer.product).ptr;
    try {
        return std::string(buffer, end);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace swirl
