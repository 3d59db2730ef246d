// SPDX-License-Identifier: MIT
#pragma once
// The factorial-base odometer: wheel j runs 1..j for j = 2..topWheel, and `product`
// follows the wheels by exact multiply/divide at every move instead of being recomputed.

#include <array>
#include <cstdint>
#include <string>

namespace swirl {

enum class AdvanceResult { nextStep, overflow };

// The rules hold while 3 × topWheel! fits in 32 bits, so 12 is the largest wheel set.
inline constexpr int16_t kLargestTopWheel = 12;

struct FactorialOdometer {
    int16_t topWheel;
    std::array<int16_t, kLargestTopWheel - 1> wheelStore;  // wheels 2..topWheel
    int32_t product;
};

// Wheels 2..topWheel all 0 and product 0; topWheel is held to 2..12.
FactorialOdometer createOdometer(int16_t topWheel);

inline int16_t& wheel(FactorialOdometer& odometer, int16_t j) { return odometer.wheelStore[static_cast<size_t>(j - 2)]; }
inline int16_t wheel(const FactorialOdometer& odometer, int16_t j) { return odometer.wheelStore[static_cast<size_t>(j - 2)]; }

void reset(FactorialOdometer& odometer);
AdvanceResult advance(FactorialOdometer& odometer);

// Decimal text of `product`: no sign for positives, no blank, no leading zero.
// Empty only if memory for the text is lacking.
std::string digitText(const FactorialOdometer& odometer);

}  // namespace swirl
