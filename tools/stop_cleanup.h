// SPDX-License-Identifier: MIT
#pragma once
// How a signal ends swirl-render without leaving a half-written file behind.
// - SIGINT, SIGTERM and SIGHUP ask the run to stop: it notices between chunks of steps and in
//   any write they break into, removes the file it was writing and exits 128 + the signal.
// - A second stop signal, and every other signal whose default action ends the process
//   (SIGPIPE, SIGQUIT, SIGUSR1, SIGALRM, ...), remove that file in the handler itself (one
//   unlink) and end the process by the signal at once, so the caller sees which one it was.
// - SIGXFSZ is ignored: a write past `ulimit -f` fails with EFBIG and is reported as an error.
// The faults of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) are left
// to their default action and to the sanitizers' reports.

#include <string>

namespace swirl {

// Installs the handlers, but for signals ignored from the start (nohup). Blocking calls are not restarted, so a write waiting on a pipe returns.
void removeUnfinishedFileOnSignals();

// The stop signal that asked to stop, or 0.
int stopSignal();

// mkostemp on `name` (ending in XXXXXX, filled in), with the new file known to the handlers from
// the moment it exists. -1 with errno on failure. One at a time: the last is renamed or removed first.
int createUnfinishedFile(std::string& name);
// rename(2) of the unfinished file onto `target`; after it succeeds no signal removes it.
int renameUnfinishedFile(const std::string& target);
// Removes the unfinished file, if there is one.
void removeUnfinishedFile();

}  // namespace swirl
