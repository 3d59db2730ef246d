// SPDX-License-Identifier: MIT
#pragma once
// Ctrl+C, SIGTERM and SIGHUP ask a render to stop: the run notices between chunks of steps and
// in any write they break into, removes the picture it was writing and exits 128 + the signal.

namespace swirl {

// Installs the handlers. Blocking calls are not restarted, so a write waiting on a pipe returns;
// a second signal of the same kind ends the program at once.
void catchStopSignals();

// The signal that asked to stop, or 0.
int stopSignal();

}  // namespace swirl
