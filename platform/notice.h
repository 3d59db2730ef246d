// SPDX-License-Identifier: MIT
#pragma once
// A short message in a box of its own, for a program that has no terminal to say it on.

#include <string>

namespace swirl {

// Shows the box and waits until the person closes it; false when no box could be shown.
bool showNotice(const std::string& title, const std::string& text);

}  // namespace swirl
