// SPDX-License-Identifier: MIT
// swirl-icon PICTURE.png FOLDER WINDOW_SIZE SIZE...: the program's icon from a picture that
// swirl-render made, as FOLDER/hicolor/N×N/apps/swirl.png in each size named (the build's list of
// sizes is the one place they are given), and FOLDER/window_icon_pixels.cpp, the one of
// WINDOW_SIZE as the window's icon, built into the demo so that it reads no file.
// swirl-icon --ico PICTURE.png FILE.ico SIZE...: the same icon in each size named as one Windows
// icon file, for the Windows programs' resources.

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/icon/ico_file.h"
#include "tools/icon/icon_picture.h"

namespace {

// Reads in libpng's two steps: the first takes the size from the file's header, the second decodes
// the pixels. The picture may already be changed when this returns false.
bool readPicture(const std::string& path, swirl::RgbPicture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        std::fprintf(stderr, "swirl-icon: %s: %s\n", path.c_str(), image.message);
        return false;
    }
    // Set between the two steps: it makes libpng convert whatever the file holds to three bytes a
    // pixel, and PNG_IMAGE_SIZE below depends on it.
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "swirl-icon: %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

// The folder must exist already; main creates it before calling. The row stride of 0 tells libpng
// that the rows are packed without padding, as RgbPicture keeps them.
bool writePng(const std::string& path, const swirl::RgbPicture& icon) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(icon.width);
    image.height = static_cast<png_uint_32>(icon.height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, icon.rgb.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "swirl-icon: %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

// Writes a C++ source file that holds the pixels as a constant array and defines
// windowIconPixels() to return the width, the height and that array.
bool writeSource(const std::string& path, const swirl::RgbPicture& icon) {
    std::ofstream out(path);
    out << "// SPDX-License-Identifier: MIT\n"
           "// Made by swirl-icon from the demo's own picture at build time.\n"
           "#include \"platform/desktop/window_icon.h\"\n\n"
           "namespace swirl {\n\nnamespace {\n\n"
        << "constexpr uint32_t kPixels[" << icon.width * icon.height << "] = {";
    for (size_t i = 0; i < icon.rgb.size(); i += 3) {
        // One opaque ARGB word a pixel: the bytes 12, 34, 56 (hex) become 0xff123456.
        const unsigned argb = 0xff000000u | unsigned{icon.rgb[i]} << 16 | unsigned{icon.rgb[i + 1]} << 8 | icon.rgb[i + 2];
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x,", argb);
        // i counts bytes, so a new line starts every 24 of them, which is eight pixels.
        out << (i % (3 * 8) == 0 ? "\n    " : " ") << text;
    }
    out << "\n};\n\n}  // namespace\n\n"
        << "WindowIconPixels windowIconPixels() { return {" << icon.width << ", " << icon.height << ", kPixels}; }\n\n"
        << "}  // namespace swirl\n";
    // Closed before the test so that an error in the last flush is reported too.
    out.close();
    if (!out) {
        std::fprintf(stderr, "swirl-icon: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// iconOf does not check the picture's size itself: one 100 pixels wide would put its left edge at
// (100 - 192) / 2 = -46 and index outside the pixels. Both modes therefore load their picture
// through here.
bool readSourcePicture(const char* path, swirl::RgbPicture& picture) {
    if (!readPicture(path, picture)) return false;
    if (picture.width < swirl::kIconSourceSide || picture.height < swirl::kIconSourceSide) {
        std::fprintf(stderr, "swirl-icon: %s is smaller than %d x %d\n", path, swirl::kIconSourceSide,
                     swirl::kIconSourceSide);
        return false;
    }
    return true;
}

// Runs with --ico in argv[1], so the picture is argv[2], the output argv[3] and the sizes start at
// argv[4]. The result is the exit status: 2 for bad arguments, 1 when reading or writing fails.
int writeWindowsIcon(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 4; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    // atoi gives 0 for text that is not a number, which the lower bound refuses. A non-empty list
    // also proves that argv[2] and argv[3] were given.
    if (sizes.empty() || std::any_of(sizes.begin(), sizes.end(), [](int size) { return size < 1 || size > 256; })) {
        std::fprintf(stderr, "usage: swirl-icon --ico PICTURE.png FILE.ico SIZE... (1 to 256 pixels)\n");
        return 2;
    }
    swirl::RgbPicture picture;
    if (!readSourcePicture(argv[2], picture)) return 1;
    std::vector<swirl::RgbPicture> icons;
    // Each size is resampled from the picture itself, not from another icon, and the order given
    // becomes the order in the file.
    for (const int size : sizes) icons.push_back(swirl::iconOf(picture, size));
    return swirl::writeIcoFile(argv[3], icons) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--ico") return writeWindowsIcon(argc, argv);
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    // The window's size comes first in the list. The 0 only avoids calling front() on an empty
    // list; the argc test below then ends the run.
    const int windowSize = sizes.empty() ? 0 : sizes.front();
    if (argc < 4 || std::any_of(sizes.begin(), sizes.end(), [](int size) { return size < 1 || size > 1024; })) {
        std::fprintf(stderr, "usage: swirl-icon PICTURE.png FOLDER WINDOW_SIZE SIZE... (1 to 1024 pixels)\n");
        return 2;
    }
    // Takes the window's size off the front and puts it back only if the rest lacks it, so that
    // the loop is sure to reach it: 48 16 32 becomes 16 32 48, while 32 16 32 becomes 16 32.
    sizes.erase(sizes.begin());
    if (std::find(sizes.begin(), sizes.end(), windowSize) == sizes.end()) sizes.push_back(windowSize);
    swirl::RgbPicture picture;
    if (!readSourcePicture(argv[1], picture)) return 1;
    const std::filesystem::path folder = argv[2];
    for (const int size : sizes) {
        const std::filesystem::path apps = folder / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        // With an error code the call does not throw; a folder that could not be made shows up as
        // writePng failing just below.
        std::error_code error;
        std::filesystem::create_directories(apps, error);
        const swirl::RgbPicture icon = swirl::iconOf(picture, size);
        // The first failure ends the run, and files written for earlier sizes stay in place.
        if (!writePng((apps / "swirl.png").string(), icon)) return 1;
        if (size == windowSize && !writeSource((folder / "window_icon_pixels.cpp").string(), icon)) return 1;
    }
    return 0;
}
