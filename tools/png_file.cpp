// SPDX-License-Identifier: MIT
// The page as an 8-bit palette PNG, through libpng.
#include "tools/png_file.h"

#include <png.h>

#include <csetjmp>

namespace swirl {

namespace {

// What libpng's callbacks reach: the bytes so far and its own words.
struct PngContext {
    // Moved out to the caller on success; after an error it may hold part of a file, which is
    // dropped.
    std::vector<uint8_t> bytes;
    // Not owned: the caller's list, which keeps what was added even when the encoding then fails.
    std::vector<std::string>* warnings;
    // Empty until something fails; encode relies on that to tell whether libpng gave a reason.
    std::string error;
};

// libpng hands over the file in pieces, so each is appended in the order it comes.
void collectBytes(png_structp png, png_bytep data, png_size_t length) {
    auto& context = *static_cast<PngContext*>(png_get_io_ptr(png));
    context.bytes.insert(context.bytes.end(), data, data + length);
}

// Passed instead of null, for which libpng would use its own flush and treat the PngContext as a
// FILE.
void noFlush(png_structp) {}

// libpng does not allow an error handler to return. The text is copied first, then the jump lands
// at the setjmp in encode.
[[noreturn]] void noteError(png_structp png, png_const_charp message) {
    static_cast<PngContext*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

// Returns, unlike noteError, so the encoding goes on.
void noteWarning(png_structp png, png_const_charp message) {
    static_cast<PngContext*>(png_get_error_ptr(png))->warnings->push_back(message);
}

// libpng reports errors by longjmp: everything with a destructor is made before setjmp.
bool encode(PngContext& context, int scale, const std::vector<png_bytep>& rows,
            png_color (&palette)[kPaletteSize]) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, noteError, noteWarning);
    if (png == nullptr) {
        context.error = "cannot start the PNG encoder";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when it is first passed and 1 when noteError jumps back. `png` and `info` are
    // set before it and not changed until they are destroyed, so both still hold their values
    // after the jump.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        if (context.error.empty()) context.error = "cannot start the PNG encoder";
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &context, collectBytes, noFlush);
    const auto width = static_cast<png_uint_32>(kScreenWidth * scale);
    const auto height = static_cast<png_uint_32>(kScreenHeight * scale);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette must be set before png_write_info, which writes the header and palette chunks.
    png_set_PLTE(png, info, palette, kPaletteSize);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::variant<std::vector<uint8_t>, std::string> encodePalettePng(const Framebuffer& frame, int scale,
                                                                 std::vector<std::string>& warnings) {
    const size_t width = static_cast<size_t>(kScreenWidth * scale);
    std::vector<uint8_t> pixels = scaledPixels(frame, scale);
    std::vector<png_bytep> rows(static_cast<size_t>(kScreenHeight * scale));
    // The rows point into `pixels`, which must stay alive and unresized until encode returns. At
    // scale 2 a row is 640 bytes, so row 3 starts at byte 1920.
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = pixels.data() + y * width;
    png_color palette[kPaletteSize];
    for (int i = 0; i < kPaletteSize; ++i) {
        const Rgb c = frame.palette[static_cast<size_t>(i)];
        palette[i] = {c.red, c.green, c.blue};
    }
    PngContext context{{}, &warnings, {}};
    context.error.reserve(256);  // so that noting an error allocates nothing
    if (!encode(context, scale, rows, palette)) return "libpng: " + context.error;
    // Without the move the whole file would be copied, since a member of a local is not moved by
    // itself.
    return std::move(context.bytes);
}

namespace {

// Holds no state between frames but the scale and the warnings: addFrame appends a complete file,
// so start and finish have nothing to add.
struct PngWriter final : PictureWriter {
    int scale;
    explicit PngWriter(int pixelScale) : scale(pixelScale) {}

    std::optional<std::string> start(std::vector<uint8_t>&) override { return std::nullopt; }
    std::optional<std::string> addFrame(const Framebuffer& frame, std::vector<uint8_t>& bytes) override {
        auto encoded = encodePalettePng(frame, scale, warnings);
        // On failure `bytes` is left as it was.
        if (auto* error = std::get_if<std::string>(&encoded)) return *error;
        const auto& picture = std::get<std::vector<uint8_t>>(encoded);
        bytes.insert(bytes.end(), picture.begin(), picture.end());
        return std::nullopt;
    }
    std::optional<std::string> finish(std::vector<uint8_t>&) override { return std::nullopt; }
};

}  // namespace

std::unique_ptr<PictureWriter> makePngWriter(const PictureSettings& settings) { return std::make_unique<PngWriter>(settings.scale); }

}  // namespace swirl
