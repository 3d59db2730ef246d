// SPDX-License-Identifier: MIT
// Any sequence of key events, releases, typed text, focus changes and close requests: the key
// rules must not crash, keep at most 15 keys, give every character key a non-empty text, let no
// Alt chord add a key (not even once the round's events are taken), take a round's untyped press
// once only, and give the close request as codes 0, 107.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key_queue.h"
#include "platform/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace swirl;
    KeyboardState state;
    KeyQueue queue;
    size_t i = 0;
    const auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
        const uint8_t op = next();
        switch (op % 7) {
            case 0: {
                KeyEvent event;
                event.name = static_cast<KeyName>(next() % kKeyNameCount);
                event.symbol = static_cast<char32_t>(next()) | static_cast<char32_t>(next()) << 8;
                event.physicalKey = static_cast<uint16_t>(next() | (next() & 3) << 8);
                const uint8_t mods = next();
                event.modifiers = {(mods & 1) != 0, (mods & 2) != 0, (mods & 4) != 0, (mods & 8) != 0, (mods & 32) != 0};
                event.repeat = (mods & 16) != 0;
                // Key numbers past the table name no key: those presses are dropped.
                const bool held = event.physicalKey >= kPhysicalKeyCount || state.heldSinceFocus.test(event.physicalKey);
                const size_t before = queue.count;
                if (onKeyPress(state, event, queue) && held) std::abort();  // a held key is never taken
                // Alt chords add nothing, not even what they type.
                if (event.modifiers.alt && !held) {
                    if (queue.count != before && queue.count != kPendingKeyLimit) std::abort();
                    onTextTyped(state, "x", queue);
                    onEventsTaken(state, queue);
                    if (queue.count != before && queue.count != kPendingKeyLimit) std::abort();
                }
                // A character key, not held, without Ctrl (unless with AltGr) or Alt, gives its
                // text with the next text event.
                const bool typed = !event.modifiers.alt && (event.modifiers.altGr || !event.modifiers.ctrl);
                if (event.name == KeyName::character && !held && typed) {
                    if (state.nextText != NextText::counts) std::abort();
                    onTextTyped(state, "x", queue);
                    if (queue.count == 0 || queue.count < before || queue.ring[(queue.first + queue.count - 1) % kPendingKeyLimit].empty())
                        std::abort();
                }
                break;
            }
            case 1: onKeyRelease(state, static_cast<uint16_t>(next() | next() << 8)); break;
            case 2: {
                const size_t length = next() % 40;
                const size_t start = i;
                i = start + length < size ? start + length : size;
                onTextTyped(state, std::string_view(reinterpret_cast<const char*>(data + start), i - start), queue);
                break;
            }
            case 3: {
                onFocusGained(state);
                for (int k = next() % 8; k > 0; --k) markHeldSinceFocus(state, static_cast<uint16_t>(next() | (next() & 3) << 8));
                break;
            }
            case 4:
                onCloseRequest(queue);
                if (queue.ring[(queue.first + queue.count - 1) % kPendingKeyLimit] != kCloseRequest) std::abort();
                break;
            case 5: {
                onEventsTaken(state, queue);
                const size_t before = queue.count;
                if (onEventsTaken(state, queue) || queue.count != before) std::abort();  // once only
                break;
            }
            default: popKey(queue); break;
        }
        if (queue.count > kPendingKeyLimit || queue.first >= kPendingKeyLimit) std::abort();
        for (size_t k = 0; k < queue.count; ++k)
            if (queue.ring[(queue.first + k) % kPendingKeyLimit].empty()) std::abort();  // only real keys wait
    }
    return 0;
}
