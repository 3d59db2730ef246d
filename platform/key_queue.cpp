// SPDX-License-Identifier: MIT
// The keys waiting for the demo: the newest fifteen, oldest first.
#include "platform/key_queue.h"

namespace swirl {

// Keys sit in a ring where `first` is the oldest slot and `first + count`, wrapped at 15, the next
// free one: with first 14 and count 3 a new key lands in slot 2.
void pushKey(KeyQueue& queue, const KeyText& key) {
    if (key.empty()) return;
    if (queue.count == kPendingKeyLimit) {
        queue.first = (queue.first + 1) % kPendingKeyLimit;
        --queue.count;
    }
    queue.ring[(queue.first + queue.count) % kPendingKeyLimit] = key;
    ++queue.count;
}

bool hasKeys(const KeyQueue& queue) { return queue.count != 0; }

namespace {
KeyText takeOldest(KeyQueue& queue) {
    if (queue.count == 0) return {};
    const KeyText key = queue.ring[queue.first];
    queue.first = (queue.first + 1) % kPendingKeyLimit;
    --queue.count;
    return key;
}
}  // namespace

KeyText popKey(KeyQueue& queue) {
    const KeyText key = takeOldest(queue);
    if (key.length == 1 && key.codes[0] == 0) return {};
    return key;
}

// Uses takeOldest, not popKey, so a lone code 0 moves across intact; `from` and `to` must differ,
// or the count would never reach zero.
void moveKeys(KeyQueue& from, KeyQueue& to) {
    while (hasKeys(from)) pushKey(to, takeOldest(from));
}

}  // namespace swirl
