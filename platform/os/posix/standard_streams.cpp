// SPDX-License-Identifier: MIT
// Standard streams kept open, so no connection takes their numbers.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/desktop_system.h"

namespace swirl {

void keepStandardStreamsOpen() {
    // A closed 0, 1 or 2 would be taken by the next file opened, the X connection say, and a
    // failure line meant for stderr would go down it.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
    // A reader that went away makes a write fail, not end the program before it can say why.
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace swirl
