// SPDX-License-Identifier: MIT
#include "platform/notice.h"

#include <SDL.h>

namespace swirl {

bool showNotice(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace swirl
