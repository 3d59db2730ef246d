// SPDX-License-Identifier: MIT
// The formats' table, and the format a name asks for by its extension.
#include "tools/picture_format.h"

#include <algorithm>
#include <cctype>

namespace swirl {

namespace {

// A new format is one more row here, one writer and its option.
constexpr PictureFormatTraits kFormats[] = {
    {PictureFormat::Png, "PNG", ".png", false},
    {PictureFormat::Gif, "GIF", ".gif", true},
};

// Extensions of picture formats swirl-render does not write: a name ending in one is a mistake
// the user should hear of, not a PNG under the wrong name.
constexpr std::string_view kOtherPictureExtensions[] = {
    ".jpg", ".jpeg", ".jpe", ".jfif", ".webp", ".bmp", ".tif", ".tiff", ".avif", ".heic", ".heif", ".jxl", ".jp2",
    ".ico", ".svg", ".ppm", ".pgm", ".pbm", ".pnm", ".pam", ".tga", ".xpm", ".xbm", ".pcx", ".qoi", ".exr", ".psd",
    ".apng", ".mng", ".webm", ".mp4", ".mkv", ".avi", ".mov"};

std::string lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

const PictureFormatTraits& traitsOf(PictureFormat format) {
    return *std::find_if(std::begin(kFormats), std::end(kFormats), [&](const PictureFormatTraits& traits) { return traits.format == format; });
}

std::string formatsWritten() {
    std::string list;
    const size_t count = std::size(kFormats);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) list += i + 1 == count ? " and " : ", ";
        list += std::string(kFormats[i].name) + " (" + std::string(kFormats[i].extension) + ")";
    }
    return list;
}

NamedFormat formatNamedBy(std::string_view name) {
    const size_t slash = name.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const size_t dot = file.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return NoFormatNamed{};
    const std::string extension = lowered(file.substr(dot));
    for (const PictureFormatTraits& traits : kFormats)
        if (extension == traits.extension) return traits.format;
    for (const std::string_view other : kOtherPictureExtensions)
        if (extension == other) return FormatNotWritten{std::string(file.substr(dot))};
    return NoFormatNamed{};
}

}  // namespace swirl
