// SPDX-License-Identifier: MIT
// One line for each way a Wayland display fails (see wayland_faults.h).
#include "platform/wayland/wayland_faults.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace swirl {

namespace {

// An empty variable counts as unset and gives null. The pointer belongs to the environment and is
// not to be freed.
const char* setInEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

}  // namespace

// The handler is set for the whole process, so connect calls this before it first touches the
// display.
void keepLibraryLogQuiet() {
    // libwayland says each fault on stderr before it fails the call; the line of ours says it for it.
    wl_log_set_handler_client([](const char*, va_list) {});
}

std::string compositorName() {
    const char* name = setInEnvironment("WAYLAND_DISPLAY");
    return name != nullptr ? name : "wayland-0";
}

void whyNoConnection(FailureLine& why, int error) {
    // Never empty, since compositorName falls back to a default, so front() below always has a
    // character to read.
    const std::string name = compositorName();
    const char* folder = setInEnvironment("XDG_RUNTIME_DIR");
    if (name.front() != '/' && folder == nullptr)
        return formatLine(why, "the Wayland display %s cannot be opened: XDG_RUNTIME_DIR is not set", name.c_str());
    // An absolute name stands alone, any other is looked up in the folder: wayland-0 in
    // /run/user/1000 gives /run/user/1000/wayland-0.
    const std::string socket = name.front() == '/' ? name : std::string(folder) + "/" + name;
    struct stat found {};
    // The file is looked at before the errno, as it tells more. The caller passed the errno by
    // value, so stat may overwrite the global one.
    if (stat(socket.c_str(), &found) != 0)
        return formatLine(why, "the Wayland display %s cannot be opened: there is no %s", name.c_str(), socket.c_str());
    if (!S_ISSOCK(found.st_mode))
        return formatLine(why, "the Wayland display %s cannot be opened: %s is not a socket", name.c_str(), socket.c_str());
    if (error == ECONNREFUSED)
        return formatLine(why, "the Wayland display %s cannot be opened: no compositor answers on %s", name.c_str(), socket.c_str());
    if (error == EACCES)
        return formatLine(why, "the Wayland display %s cannot be opened: %s may not be used by this user", name.c_str(), socket.c_str());
    formatLine(why, "the Wayland display %s cannot be opened: %s", name.c_str(), std::strerror(error));
}

void whyDisplayFailed(FailureLine& why, wl_display* display, const char* during) {
    const std::string name = compositorName();
    const int error = wl_display_get_error(display);
    // An error event the compositor sent names the object whose request it refused; junk names none.
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    // Asked before the errno is judged: a refused request also leaves EPROTO or EINVAL behind, and
    // would otherwise be told as junk.
    const uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
    if (interface != nullptr)
        return formatLine(why, "the Wayland display %s refused a request%s: error %u of %s", name.c_str(), during, code,
                          interface->name);
    if (error == EPROTO || error == EINVAL || error == E2BIG || error == EBADMSG || error == EFAULT)
        return formatLine(why, "the Wayland display %s sent what is not Wayland%s", name.c_str(), during);
    // With no error noted, EPIPE stands in, because the text for 0 would read like success beside
    // a lost connection.
    formatLine(why, "lost the connection to the Wayland display %s%s (%s)", name.c_str(), during,
               std::strerror(error != 0 ? error : EPIPE));
}

}  // namespace swirl
