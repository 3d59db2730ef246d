// SPDX-License-Identifier: MIT
#pragma once
// The pending keys: at most 15 wait, and a key that arrives when 15 wait drops the oldest.

#include <array>
#include <cstddef>

#include "platform/key_text.h"

namespace swirl {

inline constexpr size_t kPendingKeyLimit = 15;

struct KeyQueue {
    std::array<KeyText, kPendingKeyLimit> ring{};
    size_t first = 0;
    size_t count = 0;
};

void pushKey(KeyQueue& queue, const KeyText& key);
bool hasKeys(const KeyQueue& queue);
// Removes the oldest key; empty text when none waits. A lone code 0 reads as empty too.
KeyText popKey(KeyQueue& queue);
// Moves every key of `from` behind those of `to`, as if pushed one by one.
void moveKeys(KeyQueue& from, KeyQueue& to);

}  // namespace swirl
