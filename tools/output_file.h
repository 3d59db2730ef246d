// SPDX-License-Identifier: MIT
#pragma once
// Where a picture goes, by what stands at its name:
// - a regular file, or nothing yet: a temporary file `.swirl-render-XXXXXX` in the same folder,
//   renamed into place when complete, so a failure never leaves a broken file; the replaced
//   file's mode, owner and group are kept where the process may, and a file the user could not
//   write with a shell redirection is refused before anything is rendered. A symbolic link is
//   followed to the file it names, and that file is replaced, not the link. Where the folder
//   allows no new file or no rename (a sticky folder, another user's file), the file is written
//   in place, as a shell redirection would;
// - "-", and a name of a descriptor the program was started with (/dev/stdout, /dev/fd/N,
//   /proc/self/fd/N): written through that descriptor, appending where it was opened to append;
// - a device, FIFO or socket: opened as it stands and written through, never replaced;
// - a directory, or a terminal: refused.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "tools/failure.h"

namespace swirl {

struct OutputFile {
    std::string name;  // as given, for messages
    int descriptor = -1;
    bool ownsDescriptor = true;  // false for a descriptor the program was started with
    std::string temporary;       // when set, renamed onto `target` by finishOutput
    std::string target;
    int existing = -1;           // the file being replaced, open for writing: the fallback when renaming is refused
    bool emptyFirst = false;     // written in place: its old content goes at the first write
    bool syncAtEnd = false;      // a regular file: its bytes are on the disk before it counts as written
};

std::variant<OutputFile, Failure> openOutput(const std::string& name);
// What openOutput would refuse at `name`, found without writing anything there; `folders` holds
// the folders already found to take new files.
std::optional<Failure> checkOutput(const std::string& name, std::set<std::string>& folders);
// Every byte, or why not; a stop signal during a blocked write ends it as stopped.
std::optional<Failure> writeOutput(OutputFile& output, const std::vector<uint8_t>& bytes);
// Flushes, closes and moves a temporary file into place.
std::optional<Failure> finishOutput(OutputFile& output);
// Closes and removes the temporary file, if any.
void abandonOutput(OutputFile& output);

}  // namespace swirl
