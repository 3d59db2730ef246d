// SPDX-License-Identifier: MIT
// Browser key events in the keyboard rules' own names.
#include "platform/web/web_keys.h"

namespace swirl {

namespace {

struct WebKey {
    std::string_view key;  // KeyboardEvent.key; empty for a key named otherwise
    KeyName name;
};

constexpr WebKey kWebKeys[] = {
#define SWIRL_WEB_KEY(name, sdlKey, sdlOtherKey, webKey, ...) {webKey, KeyName::name},
    SWIRL_NAMED_KEYS(SWIRL_WEB_KEY)
#undef SWIRL_WEB_KEY
};

// One character, in UTF-8: what the key types.
bool isOneCharacter(std::string_view key) {
    if (key.empty()) return false;
    return key.size() == utf8SequenceLength(static_cast<unsigned char>(key[0]));
}

}  // namespace

KeyName keyNameOf(std::string_view key, std::string_view code) {
    if (key == "Enter" && code == "NumpadEnter") return KeyName::keypadEnter;  // the browser says Enter
    if (!key.empty())
        for (const WebKey& named : kWebKeys)
            if (named.key == key) return named.name;
    // Other names of more than one character ("Dead", "MediaPlayPause") name no key of ours.
    return isOneCharacter(key) ? KeyName::character : KeyName::unknown;
}

}  // namespace swirl
