// SPDX-License-Identifier: MIT
#pragma once
// Windows speaks UTF-16; the kit speaks UTF-8.

#include <string>
#include <string_view>

namespace swirl {

std::string utf8From(std::wstring_view wide);
std::wstring wideFrom(std::string_view utf8);

}  // namespace swirl
