// SPDX-License-Identifier: MIT
#pragma once
// Browser key events (KeyboardEvent.key and .code) in the keyboard rules' own terms.

#include <string_view>

#include "platform/keyboard.h"

namespace swirl {

KeyName keyNameOf(std::string_view key, std::string_view code);

}  // namespace swirl
