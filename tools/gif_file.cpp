// SPDX-License-Identifier: MIT
// The animated GIF, built in memory frame by frame through giflib.
#include "tools/gif_file.h"

namespace swirl {

namespace {

int collectBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto& bytes = *static_cast<std::vector<uint8_t>*>(gif->UserData);
    bytes.insert(bytes.end(), data, data + length);
    return length;
}

std::string giflibError(int code) {
    const char* text = GifErrorString(code);
    return std::string("giflib: ") + (text != nullptr ? text : "error " + std::to_string(code));
}

std::optional<std::string> failed(GifAnimation& animation) {
    const int code = animation.gif->Error;
    discardGif(animation);
    return giflibError(code);
}

// The application extension that makes browsers and viewers loop the animation for ever.
bool putLoopForever(GifFileType* gif) {
    const GifByteType loopForever[] = {1, 0, 0};  // sub-block 1: loop count 0
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loopForever) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

std::optional<std::string> startGif(GifAnimation& animation, int scale, int delayHundredths) {
    animation.bytes = std::make_unique<std::vector<uint8_t>>();
    animation.scale = scale;
    animation.delayHundredths = delayHundredths;
    int error = 0;
    animation.gif = EGifOpen(animation.bytes.get(), collectBytes, &error);
    if (animation.gif == nullptr) return giflibError(error);
    EGifSetGifVersion(animation.gif, true);  // GIF89a: delays and looping
    if (EGifPutScreenDesc(animation.gif, kScreenWidth * scale, kScreenHeight * scale, 8, 0, nullptr) != GIF_OK ||
        !putLoopForever(animation.gif))
        return failed(animation);
    return std::nullopt;
}

std::optional<std::string> addGifFrame(GifAnimation& animation, const Framebuffer& frame) {
    GraphicsControlBlock timing{};
    timing.DisposalMode = DISPOSE_DO_NOT;
    timing.DelayTime = animation.delayHundredths;
    timing.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t extensionLength = EGifGCBToExtension(&timing, extension);
    if (EGifPutExtension(animation.gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionLength), extension) != GIF_OK)
        return failed(animation);

    GifColorType colours[kPaletteSize];
    for (size_t i = 0; i < kPaletteSize; ++i) colours[i] = {frame.palette[i].red, frame.palette[i].green, frame.palette[i].blue};
    ColorMapObject* palette = GifMakeMapObject(kPaletteSize, colours);
    if (palette == nullptr) {
        discardGif(animation);
        return giflibError(E_GIF_ERR_NOT_ENOUGH_MEM);
    }
    const int scale = animation.scale;
    const int width = kScreenWidth * scale;
    const bool described = EGifPutImageDesc(animation.gif, 0, 0, width, kScreenHeight * scale, false, palette) == GIF_OK;
    GifFreeMapObject(palette);  // the writer keeps a copy of its own
    if (!described) return failed(animation);

    std::vector<GifPixelType> line(static_cast<size_t>(width));
    for (int y = 0; y < kScreenHeight * scale; ++y) {
        const auto& source = frame.pixels[static_cast<size_t>(y / scale)];
        for (int x = 0; x < width; ++x) line[static_cast<size_t>(x)] = source[static_cast<size_t>(x / scale)];
        if (EGifPutLine(animation.gif, line.data(), width) != GIF_OK) return failed(animation);
    }
    return std::nullopt;
}

std::optional<std::string> finishGif(GifAnimation& animation) {
    int error = 0;
    const bool closed = EGifCloseFile(animation.gif, &error) == GIF_OK;
    animation.gif = nullptr;  // freed even when closing fails
    if (!closed) return giflibError(error);
    return std::nullopt;
}

void discardGif(GifAnimation& animation) {
    if (animation.gif == nullptr) return;
    int error = 0;
    EGifCloseFile(animation.gif, &error);
    animation.gif = nullptr;
}

}  // namespace swirl
