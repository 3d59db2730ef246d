// SPDX-License-Identifier: MIT
// UTF-16 to UTF-8 and back, for Windows' wide-character calls.
#include "platform/os/windows/utf8.h"

#include <windows.h>

namespace swirl {

// Converts between UTF-16 and UTF-8 by calling the Windows function twice: once without a buffer
// to learn the size, then into a string of exactly that size. Empty input and a failed measurement
// both give an empty string.
std::string utf8From(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int length = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string text(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), bytes, nullptr, nullptr);
    return text;
}

std::wstring wideFrom(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int length = static_cast<int>(utf8.size());
    // Passing the length explicitly keeps a terminator out of the count; a character beyond U+FFFF
    // counts as two units.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (units <= 0) return {};
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), units);
    return wide;
}

}  // namespace swirl
