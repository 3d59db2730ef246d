// SPDX-License-Identifier: MIT
#pragma once
// The picture formats swirl-render writes, and the format a file name asks for by its extension.

#include <string>
#include <string_view>
#include <variant>

namespace swirl {

enum class PictureFormat { Png, Gif };

struct PictureFormatTraits {
    PictureFormat format;
    std::string_view name;       // for messages: "PNG"
    std::string_view extension;  // ".png"
    bool holdsFrames;            // one file of every frame (an animation), not one file a frame
};

const PictureFormatTraits& traitsOf(PictureFormat format);

// "PNG (.png) and GIF (.gif)", for messages.
std::string formatsWritten();

struct NoFormatNamed {};  // no extension, or one that names no picture format ("-", /dev/null, a.out)
struct FormatNotWritten {
    std::string extension;  // as the name has it: ".jpg"
};
using NamedFormat = std::variant<NoFormatNamed, PictureFormat, FormatNotWritten>;

// What the extension of `name` asks for, in any letter case.
NamedFormat formatNamedBy(std::string_view name);

}  // namespace swirl
