// SPDX-License-Identifier: MIT
// No session bus of the demo's own: where none is set, the libraries below it start none.
#include <stdlib.h>

#include "platform/os/desktop_system.h"

namespace swirl {

void keepOffSessionBus() {
    // With no address set, libdbus (which SDL loads) autolaunches a bus through dbus-launch: a
    // daemon that outlives the demo, a file in $HOME/.dbus, and a 3 s wait where HOME is not
    // writable. A bus that is set is used as ever.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

}  // namespace swirl
