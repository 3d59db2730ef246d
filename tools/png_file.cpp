// SPDX-License-Identifier: MIT
#include "tools/png_file.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace swirl {

namespace {

std::string directoryOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// libpng reports errors by longjmp; nothing with a destructor lives across it here.
bool encode(FILE* file, const Framebuffer& frame, int scale, const std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    const auto width = static_cast<png_uint_32>(kScreenWidth * scale);
    const auto height = static_cast<png_uint_32>(kScreenHeight * scale);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[kPaletteSize];
    for (int i = 0; i < kPaletteSize; ++i) {
        const Rgb c = frame.palette[static_cast<size_t>(i)];
        palette[i] = {c.red, c.green, c.blue};
    }
    png_set_PLTE(png, info, palette, kPaletteSize);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string checkWritableDirectory(const std::string& path) {
    const std::string directory = directoryOf(path);
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) return "no such directory: " + directory;
    if (access(directory.c_str(), W_OK | X_OK) != 0) return "cannot write in " + directory + ": " + std::strerror(errno);
    return {};
}

std::string writePalettePng(const Framebuffer& frame, int scale, const std::string& path) {
    const size_t width = static_cast<size_t>(kScreenWidth * scale);
    std::vector<png_byte> pixels(width * static_cast<size_t>(kScreenHeight * scale));
    std::vector<png_bytep> rows(static_cast<size_t>(kScreenHeight * scale));
    for (size_t y = 0; y < rows.size(); ++y) {
        rows[y] = pixels.data() + y * width;
        const auto& source = frame.pixels[y / static_cast<size_t>(scale)];
        for (size_t x = 0; x < width; ++x) rows[y][x] = source[x / static_cast<size_t>(scale)];
    }

    std::string temporary = directoryOf(path) + "/." + std::filesystem::path(path).filename().string() + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return "cannot create a file beside " + path + ": " + std::strerror(errno);
    const mode_t mask = umask(0);  // a new file's usual mode, not mkstemp's private one
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        close(descriptor);
        std::remove(temporary.c_str());
        return "cannot write " + path + ": " + std::strerror(errno);
    }
    const bool encoded = encode(file, frame, scale, rows);
    const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    const int savedErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !flushed || !closed) {
        std::remove(temporary.c_str());
        return "cannot write " + path + ": " + std::strerror(encoded ? savedErrno : EIO);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameErrno = errno;
        std::remove(temporary.c_str());
        return "cannot write " + path + ": " + std::strerror(renameErrno);
    }
    return {};
}

}  // namespace swirl
