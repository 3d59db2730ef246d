// SPDX-License-Identifier: MIT
#pragma once
// Why a render ends early: the exit status and the one line that says why.

#include <string>

namespace swirl {

inline constexpr int kStatusFailed = 1;  // a failure while running (I/O)
inline constexpr int kStatusUsage = 2;   // bad input; nothing is written

struct Failure {
    int status = kStatusFailed;
    std::string message;  // empty when there is nothing to say (a stop signal)
};

// Status 128 + the signal, as shells report a program stopped by it.
inline Failure stoppedBy(int signal) { return {128 + signal, {}}; }

}  // namespace swirl
