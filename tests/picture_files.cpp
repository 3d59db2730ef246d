// SPDX-License-Identifier: MIT
// PNG and GIF files read back through libpng and giflib, and the pages they should hold.
#include "tests/picture_files.h"

#include <gif_lib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/headless_run.h"

namespace swirl {

namespace {

// A read position over bytes owned by the caller: decodePng makes it on its stack, decodeInto
// hands its address to libpng, and readFromBytes moves `at` on with each read libpng asks for.
struct PngSource {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

// Must deliver exactly `length` bytes or not return: png_error jumps back to the setjmp in
// decodeInto, so a short read never reaches the memcpy. With 10 bytes in all and `at` at 8, a
// request for 4 fails.
void readFromBytes(png_structp png, png_bytep data, png_size_t length) {
    auto& source = *static_cast<PngSource*>(png_get_io_ptr(png));
    if (source.at + length > source.bytes->size()) png_error(png, "the PNG ends early");
    std::memcpy(data, source.bytes->data() + source.at, length);
    source.at += length;
}

// libpng reports errors by longjmp: everything with a destructor is made before setjmp.
bool decodeInto(Picture& picture, PngSource& source, std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Returns 0 when first called; a later libpng error comes back here with a nonzero value.
    // `png` and `info` are not changed after this point, so both can still be freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, readFromBytes);
    png_read_info(png, info);
    picture.width = png_get_image_width(png, info);
    picture.height = png_get_image_height(png, info);
    picture.bitDepth = png_get_bit_depth(png, info);
    picture.colourType = png_get_color_type(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    // Without a PLTE chunk `count` stays 0 and the palette stays empty.
    png_get_PLTE(png, info, &colours, &count);
    for (int i = 0; i < count; ++i) picture.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    rows.resize(picture.height);
    // The rows point into one unbroken block at a byte per pixel, so libpng fills picture.pixels
    // directly: with a width of 4, row 2 starts at byte 8. The resize has to come first, since a
    // later one could move the block.
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = picture.pixels.data() + y * picture.width;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Looks for two neighbouring blocks: the NETSCAPE2.0 application header, then its data of 1 and a
// 16-bit loop count, where 0 means endless. A count of 5 therefore gives false. Fewer than two
// blocks never enter the loop, so a null `blocks` with count 0 is not read.
bool isLoopForever(const ExtensionBlock* blocks, int count) {
    for (int i = 0; i + 1 < count; ++i) {
        const ExtensionBlock& block = blocks[i];
        const ExtensionBlock& next = blocks[i + 1];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 && std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 &&
            next.ByteCount == 3 && next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0)
            return true;
    }
    return false;
}

}  // namespace

Picture decodePng(const std::vector<uint8_t>& bytes) {
    Picture picture;
    PngSource source{&bytes};
    std::vector<png_bytep> rows;
    // A failed decode may have filled in the size and palette already; a fresh Picture is returned
    // so that none of it shows.
    if (!decodeInto(picture, source, rows)) return {};
    return picture;
}

Picture readPng(const std::filesystem::path& path) { return decodePng(fileBytes(path)); }

// `read` turns true only after the whole file was slurped; a file that fails to open or decode
// gives an Animation with no frames.
Animation readGif(const std::filesystem::path& path) {
    Animation animation;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return animation;
    if (DGifSlurp(gif) == GIF_OK) {
        animation.read = true;
        animation.width = static_cast<uint32_t>(gif->SWidth);
        animation.height = static_cast<uint32_t>(gif->SHeight);
        animation.hasGlobalPalette = gif->SColorMap != nullptr;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            // giflib keeps extension blocks with the image that follows them, so a loop block at
            // the start of the file is found with image 0.
            if (i == 0) animation.loopsForever = isLoopForever(image.ExtensionBlocks, image.ExtensionBlockCount);
            GifFrame frame;
            frame.left = image.ImageDesc.Left;
            frame.top = image.ImageDesc.Top;
            frame.picture.width = static_cast<uint32_t>(image.ImageDesc.Width);
            frame.picture.height = static_cast<uint32_t>(image.ImageDesc.Height);
            if (const ColorMapObject* colours = image.ImageDesc.ColorMap)
                for (int c = 0; c < colours->ColorCount; ++c)
                    frame.picture.palette.push_back({colours->Colors[c].Red, colours->Colors[c].Green, colours->Colors[c].Blue});
            // Copied out, because DGifCloseFile frees the saved images.
            frame.picture.pixels.assign(image.RasterBits, image.RasterBits + static_cast<size_t>(image.ImageDesc.Width) * image.ImageDesc.Height);
            GraphicsControlBlock timing{};
            // A frame without a graphics control block keeps the delay of -1, which sets it apart
            // from a stored delay of 0.
            if (DGifSavedExtensionToGCB(gif, i, &timing) == GIF_OK) frame.delayHundredths = timing.DelayTime;
            animation.frames.push_back(std::move(frame));
        }
    }
    DGifCloseFile(gif, &error);
    return animation;
}

// Each call starts a run of its own from the beginning, so pages for different step counts do not
// affect each other.
Framebuffer pageAfter(int64_t steps) {
    HeadlessRun run;
    startHeadlessRun(run);
    runHeadlessSteps(run, steps);
    return run.kit.frame;
}

std::vector<uint8_t> pixelsOf(const Framebuffer& page) {
    std::vector<uint8_t> pixels;
    for (const auto& row : page.pixels) pixels.insert(pixels.end(), row.begin(), row.end());
    return pixels;
}

std::vector<Rgb> paletteOf(const Framebuffer& page) { return {page.palette.begin(), page.palette.end()}; }

// An unreadable path gives an empty vector, which readPng then turns into an empty Picture through
// the early-end error.
std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace swirl
