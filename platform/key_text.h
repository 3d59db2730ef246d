// SPDX-License-Identifier: MIT
#pragma once
// What a keystroke gives the demo: one character code, or code 0 and an extended code.

#include <array>
#include <cstdint>
#include <string_view>

namespace swirl {

struct KeyText {
    std::array<char, 2> codes{};
    uint8_t length = 0;

    bool empty() const { return length == 0; }
    std::string_view view() const { return {codes.data(), length}; }
    friend bool operator==(const KeyText&, const KeyText&) = default;
};

constexpr KeyText characterKey(uint8_t code) { return {{static_cast<char>(code), 0}, 1}; }
constexpr KeyText extendedKey(uint8_t code) { return {{0, static_cast<char>(code)}, 2}; }
// The window's close request reads as an extended key: code 0, then 'k'.
inline constexpr KeyText kCloseRequest = extendedKey(107);

}  // namespace swirl
