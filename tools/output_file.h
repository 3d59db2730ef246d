// SPDX-License-Identifier: MIT
#pragma once
// Where a picture goes, by what stands at its name:
// - a regular file, or nothing yet: a temporary file in the same folder, renamed into place when
//   complete, so a failure never leaves a broken file; a symbolic link is followed to the file
//   it names, and that file is replaced, not the link;
// - "-": standard output;
// - a device, FIFO or socket: opened as it stands and written through, never replaced;
// - a directory, or a terminal: refused.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tools/failure.h"

namespace swirl {

struct OutputFile {
    std::string name;  // as given, for messages
    int descriptor = -1;
    bool ownsDescriptor = true;  // false for standard output
    std::string temporary;       // when set, renamed onto `target` by finishOutput
    std::string target;
};

std::variant<OutputFile, Failure> openOutput(const std::string& name);
// Every byte, or why not; a stop signal during a blocked write ends it as stopped.
std::optional<Failure> writeOutput(OutputFile& output, const std::vector<uint8_t>& bytes);
// Flushes, closes and moves a temporary file into place.
std::optional<Failure> finishOutput(OutputFile& output);
// Closes and removes the temporary file, if any.
void abandonOutput(OutputFile& output);

}  // namespace swirl
