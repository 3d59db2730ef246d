// SPDX-License-Identifier: MIT
// Writing a picture where its name says: a temporary file renamed into place, or straight onto a device.
#include "tools/output_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/stop_signals.h"

namespace swirl {

namespace {

namespace fs = std::filesystem;

// A system call's failure in words, or the stop that interrupted it.
Failure systemFailure(const std::string& what, int error) {
    if (error == EINTR && stopSignal() != 0) return stoppedBy(stopSignal());
    return {kStatusFailed, what + ": " + std::strerror(error)};
}

// Whether a call that failed with `error` should simply be made again.
bool interruptedByOtherSignal(int error) { return error == EINTR && stopSignal() == 0; }

std::string folderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// The name a chain of symbolic links ends at (`name` itself when it is no link), so that the
// file a link points to is the one replaced, and the link stays as it was.
std::variant<std::string, Failure> endOfLinks(const std::string& name) {
    fs::path path = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT) return path.string();
            return systemFailure("cannot open " + name, errno);
        }
        if (!S_ISLNK(status.st_mode)) return path.string();
        std::error_code error;
        const fs::path link = fs::read_symlink(path, error);
        if (error) return Failure{kStatusFailed, "cannot follow the link " + path.string() + ": " + error.message()};
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return systemFailure("cannot open " + name, ELOOP);
}

// A new file beside `target` with the mode that the finished file should have.
std::variant<OutputFile, Failure> replacingFile(const std::string& name, const std::string& target, std::optional<mode_t> keptMode) {
    const std::string folder = folderOf(target);
    std::string temporary = folder + "/." + fs::path(target).filename().string() + ".XXXXXX";
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return systemFailure("cannot create a file in " + folder, errno);
    mode_t mode = 0;
    if (keptMode) {
        mode = *keptMode;
    } else {
        const mode_t mask = umask(0);  // a new file's usual mode, not mkstemp's private one
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(descriptor, mode);
    return OutputFile{name, descriptor, true, temporary, target};
}

int connectToSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) return -1;
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

std::optional<Failure> refuseTerminal(int descriptor, const std::string& what) {
    if (isatty(descriptor) == 0) return std::nullopt;
    return Failure{kStatusUsage, "will not write a picture to the terminal " + what +
                                     ": redirect it to a file or a pipe, or name a file"};
}

// A device, FIFO or socket, opened as it stands. Opening a FIFO waits for its reader.
std::variant<OutputFile, Failure> writingThrough(const std::string& name, const struct stat& status) {
    int descriptor = -1;
    do {
        descriptor = open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && interruptedByOtherSignal(errno));
    if (descriptor < 0 && errno == ENXIO && S_ISSOCK(status.st_mode)) descriptor = connectToSocket(name);
    if (descriptor < 0) return systemFailure("cannot open " + name, errno);
    if (auto refused = refuseTerminal(descriptor, name)) {
        close(descriptor);
        return *refused;
    }
    return OutputFile{name, descriptor, true, {}, {}};
}

}  // namespace

std::variant<OutputFile, Failure> openOutput(const std::string& name) {
    if (name == "-") {
        if (auto refused = refuseTerminal(STDOUT_FILENO, "on standard output")) return *refused;
        if (fcntl(STDOUT_FILENO, F_GETFL) < 0) return systemFailure("cannot write to standard output", errno);
        return OutputFile{"standard output", STDOUT_FILENO, false, {}, {}};
    }
    const std::string asFile = "name a file to write, such as " + (fs::path(name) / "picture.png").string();
    if (name.back() == '/') return Failure{kStatusUsage, name + " names a folder: " + asFile};
    struct stat status {};
    std::optional<mode_t> keptMode;
    if (stat(name.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return Failure{kStatusUsage, name + " is a directory: " + asFile};
        if (!S_ISREG(status.st_mode)) return writingThrough(name, status);
        keptMode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        return systemFailure("cannot open " + name, errno);
    }
    // A regular file, or nothing yet at the name (or at the end of the links it is).
    auto target = endOfLinks(name);
    if (auto* failure = std::get_if<Failure>(&target)) return *failure;
    return replacingFile(name, std::get<std::string>(target), keptMode);
}

std::optional<Failure> writeOutput(OutputFile& output, const std::vector<uint8_t>& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        if (stopSignal() != 0) return stoppedBy(stopSignal());
        const ssize_t count = write(output.descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (interruptedByOtherSignal(errno)) continue;
            return systemFailure("cannot write " + output.name, errno);
        }
        written += static_cast<size_t>(count);
    }
    return std::nullopt;
}

std::optional<Failure> finishOutput(OutputFile& output) {
    if (!output.ownsDescriptor) return std::nullopt;
    if (!output.temporary.empty() && fsync(output.descriptor) != 0) return systemFailure("cannot write " + output.name, errno);
    const int descriptor = output.descriptor;
    output.descriptor = -1;
    if (close(descriptor) != 0 && errno != EINTR) return systemFailure("cannot write " + output.name, errno);
    if (output.temporary.empty()) return std::nullopt;
    if (std::rename(output.temporary.c_str(), output.target.c_str()) != 0) return systemFailure("cannot write " + output.name, errno);
    output.temporary.clear();
    return std::nullopt;
}

void abandonOutput(OutputFile& output) {
    if (output.ownsDescriptor && output.descriptor >= 0) close(output.descriptor);
    output.descriptor = -1;
    if (!output.temporary.empty()) unlink(output.temporary.c_str());
    output.temporary.clear();
}

}  // namespace swirl
