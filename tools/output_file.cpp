// SPDX-License-Identifier: MIT
// Writing a picture where its name says: a temporary file renamed into place, the file in place, a descriptor or a device.
#include "tools/output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tools/stop_cleanup.h"

namespace swirl {

namespace {

namespace fs = std::filesystem;

// A system call's failure in words, or the stop that interrupted it.
Failure systemFailure(const std::string& what, int error) {
    if (error == EINTR && stopSignal() != 0) return stoppedBy(stopSignal());
    return {kStatusFailed, what + ": " + std::strerror(error)};
}

Failure cannotWrite(const std::string& name, int error) { return systemFailure("cannot write " + name, error); }

// Written straight through `descriptor`, with no temporary file; closed at the end when `owned`.
OutputFile throughDescriptor(const std::string& name, int descriptor, bool owned) {
    OutputFile output;
    output.name = name;
    output.descriptor = descriptor;
    output.ownsDescriptor = owned;
    return output;
}

// A file written in place loses its old content at the first write, or at the end when
// nothing was written: as a shell redirection would empty it.
std::optional<Failure> emptyIfFirst(OutputFile& output) {
    if (!output.emptyFirst) return std::nullopt;
    if (ftruncate(output.descriptor, 0) != 0) return cannotWrite(output.name, errno);
    output.emptyFirst = false;
    return std::nullopt;
}

// Whether a call that failed with `error` should simply be made again.
bool interruptedByOtherSignal(int error) { return error == EINTR && stopSignal() == 0; }

std::string folderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// The descriptor number when `path` is an entry of this process's own /proc/PID/fd (reached as
// /dev/fd/N, /proc/self/fd/N or /proc/thread-self/fd/N).
std::optional<int> ownDescriptorEntry(const fs::path& path) {
    const std::string number = path.filename().string();
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    char* resolved = realpath(folderOf(path.string()).c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    const std::string folder = resolved;
    free(resolved);
    const std::string pid = std::to_string(getpid());
    if (folder != "/proc/" + pid + "/fd" && folder != "/proc/" + pid + "/task/" + pid + "/fd") return std::nullopt;
    return std::stoi(number);
}

struct LinkEnd {
    std::string path;  // where the chain of symbolic links ends (the name itself when it is no link)
    std::optional<int> descriptor;  // or the open descriptor it names
};

// Follows the links one by one, so that the file a link points to is the one replaced and the
// link stays as it was; a link into /proc/self/fd stands for the descriptor, not for the file
// the descriptor happens to be open on.
std::variant<LinkEnd, Failure> endOfLinks(const std::string& name) {
    fs::path path = name;
    for (int hops = 0; hops < 40; ++hops) {
        if (auto descriptor = ownDescriptorEntry(path)) return LinkEnd{path.string(), descriptor};
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT) return LinkEnd{path.string(), std::nullopt};
            return cannotWrite(name, errno);
        }
        if (!S_ISLNK(status.st_mode)) return LinkEnd{path.string(), std::nullopt};
        std::error_code error;
        const fs::path link = fs::read_symlink(path, error);
        if (error) return Failure{kStatusFailed, "cannot follow the link " + path.string() + ": " + error.message()};
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return cannotWrite(name, ELOOP);
}

// What stands at an output's name.
struct StandardOutput {};
struct OpenDescriptor { int number; };
struct WrittenThrough { struct stat status; };  // a device, FIFO or socket
struct RegularFile { std::string target; struct stat status; };
struct NewFile { std::string target; };
using Destination = std::variant<StandardOutput, OpenDescriptor, WrittenThrough, RegularFile, NewFile, Failure>;

Destination destinationOf(const std::string& name) {
    if (name == "-") return StandardOutput{};
    const std::string asFile = "name a file to write, such as " + (fs::path(name) / "picture.png").string();
    if (name.back() == '/') return Failure{kStatusUsage, name + " names a folder: " + asFile};
    auto end = endOfLinks(name);
    if (auto* failure = std::get_if<Failure>(&end)) return *failure;
    const LinkEnd& link = std::get<LinkEnd>(end);
    if (link.descriptor) return OpenDescriptor{*link.descriptor};
    struct stat status {};
    if (stat(link.path.c_str(), &status) != 0) {
        if (errno == ENOENT) return NewFile{link.path};
        return cannotWrite(name, errno);
    }
    if (S_ISDIR(status.st_mode)) return Failure{kStatusUsage, name + " is a directory: " + asFile};
    if (!S_ISREG(status.st_mode)) return WrittenThrough{status};
    return RegularFile{link.path, status};
}

std::optional<Failure> refuseTerminal(int descriptor, const std::string& what) {
    if (isatty(descriptor) == 0) return std::nullopt;
    return Failure{kStatusUsage, "will not write a picture to the terminal " + what +
                                     ": redirect it to a file or a pipe, or name a file"};
}

std::optional<Failure> checkDescriptor(int descriptor, const std::string& name) {
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0) return cannotWrite(name, errno);
    if ((flags & O_ACCMODE) == O_RDONLY) return cannotWrite(name, EBADF);
    return refuseTerminal(descriptor, name);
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
    return throughDescriptor(name, descriptor, true);
}

// The existing file opened for writing, as a shell redirection would be (without emptying
// it yet): a file the user may not write is refused here, before any work. A running program
// (ETXTBSY) can still be replaced by renaming, so it is no refusal: -1.
std::variant<int, Failure> openForWriting(const std::string& name, const std::string& target) {
    int descriptor = -1;
    do {
        descriptor = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && interruptedByOtherSignal(errno));
    if (descriptor < 0 && errno != ETXTBSY) return cannotWrite(name, errno);
    return descriptor;
}

// Where renaming over a file is not permitted but writing it is: a sticky folder (another
// user's file in /tmp), a folder the user may not add to, a file that is a mount point.
bool renamingRefused(int error) { return error == EPERM || error == EACCES || error == EBUSY; }

// A new file beside `target` with the mode, owner and group that the finished file should have.
std::variant<OutputFile, Failure> replacingFile(const std::string& name, const std::string& target, const struct stat* replaced) {
    int existing = -1;
    if (replaced != nullptr) {
        auto opened = openForWriting(name, target);
        if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
        existing = std::get<int>(opened);
    }
    std::string temporary = folderOf(target) + "/.swirl-render-XXXXXX";
    const int descriptor = createUnfinishedFile(temporary);
    if (descriptor < 0) {
        const int error = errno;
        if (existing >= 0 && renamingRefused(error)) {
            OutputFile inPlace = throughDescriptor(name, existing, true);
            inPlace.emptyFirst = inPlace.syncAtEnd = true;
            return inPlace;
        }
        if (existing >= 0) close(existing);
        return cannotWrite(name, error);
    }
    mode_t mode = 0;
    if (replaced != nullptr) {
        // Root keeps a user's file theirs; anyone else keeps at least its group where it may.
        if (fchown(descriptor, replaced->st_uid, replaced->st_gid) != 0) {
            [[maybe_unused]] const int keptGroup = fchown(descriptor, static_cast<uid_t>(-1), replaced->st_gid);
        }
        mode = replaced->st_mode & 07777;
    } else {
        const mode_t mask = umask(0);  // a new file's usual mode, not mkstemp's private one
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(descriptor, mode);
    OutputFile replacing = throughDescriptor(name, descriptor, true);
    replacing.temporary = temporary;
    replacing.target = target;
    replacing.existing = existing;
    replacing.syncAtEnd = true;
    return replacing;
}

// The finished temporary file copied over the file it could not replace.
std::optional<Failure> copyInPlace(OutputFile& output) {
    if (ftruncate(output.existing, 0) != 0) return cannotWrite(output.name, errno);
    char buffer[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t count = pread(output.descriptor, buffer, sizeof buffer, at);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return cannotWrite(output.name, errno);
        if (count == 0) break;
        for (ssize_t done = 0; done < count;) {
            const ssize_t written = write(output.existing, buffer + done, static_cast<size_t>(count - done));
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) return cannotWrite(output.name, errno);
            done += written;
        }
        at += count;
    }
    if (fsync(output.existing) != 0) return cannotWrite(output.name, errno);
    return std::nullopt;
}

void closeKept(int& descriptor) {
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
}

}  // namespace

std::variant<OutputFile, Failure> openOutput(const std::string& name) {
    const Destination destination = destinationOf(name);
    if (const auto* failure = std::get_if<Failure>(&destination)) return *failure;
    if (std::holds_alternative<StandardOutput>(destination)) {
        if (auto refused = refuseTerminal(STDOUT_FILENO, "on standard output")) return *refused;
        if (fcntl(STDOUT_FILENO, F_GETFL) < 0) return systemFailure("cannot write to standard output", errno);
        return throughDescriptor("standard output", STDOUT_FILENO, false);
    }
    if (const auto* open = std::get_if<OpenDescriptor>(&destination)) {
        if (auto refused = checkDescriptor(open->number, name)) return *refused;
        return throughDescriptor(name, open->number, false);
    }
    if (const auto* through = std::get_if<WrittenThrough>(&destination)) return writingThrough(name, through->status);
    if (const auto* file = std::get_if<RegularFile>(&destination)) return replacingFile(name, file->target, &file->status);
    return replacingFile(name, std::get<NewFile>(destination).target, nullptr);
}

std::optional<Failure> checkOutput(const std::string& name, std::set<std::string>& folders) {
    const Destination destination = destinationOf(name);
    if (const auto* failure = std::get_if<Failure>(&destination)) return *failure;
    if (const auto* open = std::get_if<OpenDescriptor>(&destination)) return checkDescriptor(open->number, name);
    if (const auto* file = std::get_if<RegularFile>(&destination)) {
        auto opened = openForWriting(name, file->target);
        if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
        closeKept(std::get<int>(opened));
        return std::nullopt;
    }
    if (const auto* created = std::get_if<NewFile>(&destination)) {
        const std::string folder = folderOf(created->target);
        if (folders.count(folder) > 0) return std::nullopt;
        std::string probe = folder + "/.swirl-render-XXXXXX";
        int descriptor = createUnfinishedFile(probe);
        if (descriptor < 0) return cannotWrite(name, errno);
        close(descriptor);
        removeUnfinishedFile();
        folders.insert(folder);
    }
    return std::nullopt;
}

std::optional<Failure> writeOutput(OutputFile& output, const std::vector<uint8_t>& bytes) {
    if (auto failure = emptyIfFirst(output)) return failure;
    size_t written = 0;
    while (written < bytes.size()) {
        if (stopSignal() != 0) return stoppedBy(stopSignal());
        const ssize_t count = write(output.descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (interruptedByOtherSignal(errno)) continue;
            return cannotWrite(output.name, errno);
        }
        written += static_cast<size_t>(count);
    }
    return std::nullopt;
}

std::optional<Failure> finishOutput(OutputFile& output) {
    if (!output.ownsDescriptor) return std::nullopt;
    if (auto failure = emptyIfFirst(output)) return failure;
    if (output.syncAtEnd && fsync(output.descriptor) != 0) return cannotWrite(output.name, errno);
    if (!output.temporary.empty()) {
        if (renameUnfinishedFile(output.target) != 0) {
            const int error = errno;
            if (output.existing < 0 || !renamingRefused(error)) return cannotWrite(output.name, error);
            if (auto failure = copyInPlace(output)) return failure;
            removeUnfinishedFile();
        }
        output.temporary.clear();
    }
    closeKept(output.existing);
    const int descriptor = output.descriptor;
    output.descriptor = -1;
    if (close(descriptor) != 0 && errno != EINTR) return cannotWrite(output.name, errno);
    return std::nullopt;
}

void abandonOutput(OutputFile& output) {
    if (output.ownsDescriptor && output.descriptor >= 0) close(output.descriptor);
    output.descriptor = -1;
    closeKept(output.existing);
    if (!output.temporary.empty()) removeUnfinishedFile();
    output.temporary.clear();
}

}  // namespace swirl
