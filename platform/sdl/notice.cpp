// SPDX-License-Identifier: MIT
// A message box through SDL, which shows one on every window system it knows.
#include "platform/notice.h"

#include <SDL.h>

namespace swirl {

bool showNotice(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace swirl
