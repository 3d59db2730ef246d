// SPDX-License-Identifier: MIT
// The animated GIF writer, frame by frame through giflib.
#include "tools/gif_file.h"

#include <gif_lib.h>

namespace swirl {

namespace {

// giflib writes through this callback into whatever vector the current call was given.
int collectBytes(GifFileType* gif, const GifByteType* data, int length) {
    // UserData holds the address of the writer's `into` member, hence the double dereference: each
    // call redirects giflib's output just by assigning `into`.
    auto& bytes = **static_cast<std::vector<uint8_t>**>(gif->UserData);
    bytes.insert(bytes.end(), data, data + length);
    // giflib takes any count other than `length` as a failed write.
    return length;
}

std::string giflibError(int code) {
    // GifErrorString returns null for a code it does not know; the number is shown then, as in
    // "giflib: error 7".
    const char* text = GifErrorString(code);
    return std::string("giflib: ") + (text != nullptr ? text : "error " + std::to_string(code));
}

// The application extension that makes browsers and viewers loop the animation for ever.
bool putLoopForever(GifFileType* gif) {
    const GifByteType loopForever[] = {1, 0, 0};  // sub-block 1: loop count 0
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loopForever) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

// Needs start first, then addFrame for each picture, then finish. `gif` is non-null only from a
// successful start until finish or the first failure, and addFrame and finish rely on it being so.
struct GifWriter final : PictureWriter {
    GifFileType* gif = nullptr;
    std::vector<uint8_t>* into = nullptr;  // where collectBytes puts them; giflib keeps this one's address
    int scale;
    int delayHundredths;

    // Whole hundredths only, rounded down: 45 ms becomes 4, and anything under 10 ms becomes 0.
    explicit GifWriter(const PictureSettings& settings) : scale(settings.scale), delayHundredths(settings.delayMs / 10) {}
    ~GifWriter() override { discard(); }
    // giflib holds the address of this object's `into`, and a copied `gif` would be closed twice.
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Closing still writes the GIF's trailer through collectBytes, and the vector of the last call
    // may be gone by then, so the bytes go to a local one. Does nothing once `gif` is null.
    void discard() {
        if (gif == nullptr) return;
        std::vector<uint8_t> unused;
        into = &unused;
        int error = 0;
        EGifCloseFile(gif, &error);
        gif = nullptr;
    }
    std::optional<std::string> failed() {
        // The code is read first because discard frees `gif`.
        const int code = gif->Error;
        discard();
        return giflibError(code);
    }

    std::optional<std::string> start(std::vector<uint8_t>& bytes) override {
        into = &bytes;
        int error = 0;
        gif = EGifOpen(&into, collectBytes, &error);
        if (gif == nullptr) return giflibError(error);
        // Must come before the screen descriptor, which writes the version into the header.
        EGifSetGifVersion(gif, true);  // GIF89a: delays and looping
        // The null colour map means no global table; each frame brings its own.
        if (EGifPutScreenDesc(gif, kScreenWidth * scale, kScreenHeight * scale, 8, 0, nullptr) != GIF_OK || !putLoopForever(gif))
            return failed();
        return std::nullopt;
    }

    std::optional<std::string> addFrame(const Framebuffer& frame, std::vector<uint8_t>& bytes) override {
        into = &bytes;
        GraphicsControlBlock timing{};
        timing.DisposalMode = DISPOSE_DO_NOT;
        timing.DelayTime = delayHundredths;
        timing.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t extensionLength = EGifGCBToExtension(&timing, extension);
        // A graphics control extension applies to the image that follows it, so it goes out before
        // the descriptor.
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionLength), extension) != GIF_OK) return failed();

        GifColorType colours[kPaletteSize];
        for (size_t i = 0; i < kPaletteSize; ++i) colours[i] = {frame.palette[i].red, frame.palette[i].green, frame.palette[i].blue};
        ColorMapObject* palette = GifMakeMapObject(kPaletteSize, colours);
        if (palette == nullptr) {
            // The allocation failed outside the encoder, so gif->Error would not tell it and
            // failed() is not used.
            discard();
            return giflibError(E_GIF_ERR_NOT_ENOUGH_MEM);
        }
        const int width = kScreenWidth * scale;
        const int height = kScreenHeight * scale;
        const bool described = EGifPutImageDesc(gif, 0, 0, width, height, false, palette) == GIF_OK;
        GifFreeMapObject(palette);  // the writer keeps a copy of its own
        if (!described) return failed();

        std::vector<uint8_t> pixels = scaledPixels(frame, scale);
        // giflib counts the pixels it is given and ends the compressed image at the last one, so
        // exactly `height` rows of `width` must follow the descriptor.
        for (int y = 0; y < height; ++y)
            if (EGifPutLine(gif, pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width) != GIF_OK) return failed();
        return std::nullopt;
    }

    std::optional<std::string> finish(std::vector<uint8_t>& bytes) override {
        into = &bytes;
        int error = 0;
        // The closing bytes land in this call's vector. The error comes back through `error`,
        // since gif->Error is gone with `gif`.
        const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
        gif = nullptr;  // freed even when closing fails
        if (!closed) return giflibError(error);
        return std::nullopt;
    }
};

}  // namespace

std::unique_ptr<PictureWriter> makeGifWriter(const PictureSettings& settings) { return std::make_unique<GifWriter>(settings); }

}  // namespace swirl
