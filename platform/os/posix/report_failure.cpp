// SPDX-License-Identifier: MIT
// The one failure line on stderr, even while libraries' own output is held back.
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "platform/os/desktop_system.h"

namespace swirl {

namespace {

// While libraries' own output is held back, stderr is a pipe of ours and the person's stderr
// waits on another descriptor: failure lines still go there.
struct HeldBackOutput {
    std::mutex lock;
    int personsStderr = -1;
    int pipeRead = -1;
};

// No allocation: a failure line must get out when memory has run out. Nothing to destroy at
// exit either, so it serves until the last moment of the process.
constinit HeldBackOutput heldBackOutput;
// Set before the kit's thread starts, read only after.
constinit const char* failureLineName = nullptr;

HeldBackOutput& heldBack() { return heldBackOutput; }

}  // namespace

void reportFailure(std::string_view line) {
    HeldBackOutput& held = heldBack();
    std::lock_guard guard(held.lock);
    const int target = held.personsStderr >= 0 ? held.personsStderr : STDERR_FILENO;
    // One write, so the line arrives whole even when other threads write too; from the caller's
    // own characters, so that it allocates nothing.
    char newline = '\n';
    constexpr std::string_view kOwnName = "swirl:";
    const bool renamed = failureLineName != nullptr && line.starts_with(kOwnName);
    if (renamed) line.remove_prefix(kOwnName.size() - 1);  // from the colon on
    const char* name = renamed ? failureLineName : "";
    iovec parts[3] = {{const_cast<char*>(name), std::char_traits<char>::length(name)},
                      {const_cast<char*>(line.data()), line.size()},
                      {&newline, 1}};
    [[maybe_unused]] const auto written = writev(target, parts, 3);
}

void reportFailuresUnattended() {}

void nameFailureLines(const char* program) { failureLineName = program; }

void holdBackErrorOutput() {
    HeldBackOutput& held = heldBack();
    std::lock_guard guard(held.lock);
    if (held.personsStderr >= 0) return;
    int ends[2];
    if (pipe(ends) != 0) return;
    // A library that says more than the pipe holds loses the rest rather than blocks.
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    held.personsStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (held.personsStderr < 0 || dup2(ends[1], STDERR_FILENO) < 0) {
        if (held.personsStderr >= 0) close(held.personsStderr);
        held.personsStderr = -1;
        close(ends[0]);
        close(ends[1]);
        return;
    }
    close(ends[1]);
    held.pipeRead = ends[0];
}

std::string releaseErrorOutput() {
    HeldBackOutput& held = heldBack();
    std::lock_guard guard(held.lock);
    if (held.personsStderr < 0) return {};
    dup2(held.personsStderr, STDERR_FILENO);  // also closes our pipe's writing end
    close(held.personsStderr);
    held.personsStderr = -1;
    std::string said;
    char chunk[512];
    for (ssize_t got; (got = read(held.pipeRead, chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<size_t>(got));
    close(held.pipeRead);
    held.pipeRead = -1;
    return said;
}

}  // namespace swirl
