// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_run.h"
#include "tools/render.h"
#include "tools/render_options.h"

namespace swirl {
namespace {

namespace fs = std::filesystem;

struct Picture {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    std::vector<Rgb> palette;
    std::vector<uint8_t> pixels;
};

// libpng reports errors by longjmp: the file is opened and closed outside of it.
Picture readPngFrom(FILE* file) {
    Picture picture;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_init_io(png, file);
    png_read_info(png, info);
    picture.width = png_get_image_width(png, info);
    picture.height = png_get_image_height(png, info);
    picture.bitDepth = png_get_bit_depth(png, info);
    picture.colourType = png_get_color_type(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    for (int i = 0; i < count; ++i) picture.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    std::vector<png_bytep> rows(picture.height);
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = picture.pixels.data() + y * picture.width;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return picture;
}

Picture readPng(const fs::path& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return {};
    Picture picture = readPngFrom(file);
    std::fclose(file);
    return picture;
}

Framebuffer pageAfter(int64_t steps) {
    HeadlessRun run;
    startHeadlessRun(run);
    runHeadlessSteps(run, steps);
    return run.kit.frame;
}

class RenderTest : public ::testing::Test {
protected:
    fs::path folder;
    std::ostringstream out, err;

    void SetUp() override {
        folder = fs::temp_directory_path() / ("swirl-render-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    int render(std::vector<std::string> args) {
        std::vector<std::string_view> views(args.begin(), args.end());
        return runRender(views, out, err, false);
    }
    std::string at(const std::string& name) const { return (folder / name).string(); }
    size_t filesLeft() const { return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{})); }
};

TEST_F(RenderTest, BadInputIsRefusedAndWritesNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string png = at("p.png");
    const Case cases[] = {
        {{"--steps", "10"}, "say where to write"},
        {{"-o", png}, "say how far to render"},
        {{"--steps", "-o", png}, "--steps takes a whole number"},
        {{"--steps", "ten", "-o", png}, "--steps takes a whole number, not 'ten'"},
        {{"--steps", "12x", "-o", png}, "--steps takes a whole number"},
        {{"--steps", "0", "-o", png}, "--steps must be at least 1"},
        {{"--cycles", "-3", "-o", png}, "--cycles must be at least 1"},
        {{"--steps", "99999999999999999999", "-o", png}, "--steps takes a whole number"},
        {{"--steps", "2000000000000000", "-o", png}, "--steps is too large"},
        {{"--cycles", "1000000000000000", "-o", png}, "--cycles is too large"},
        {{"--steps", "5", "--cycles", "5", "-o", png}, "not both"},
        {{"--steps", "5", "--scale", "9", "-o", png}, "--scale must be 1 to 8"},
        {{"--steps", "5", "--scale", "0", "-o", png}, "--scale must be at least 1"},
        {{"--steps", "5", "--colour", "red", "-o", png}, "unknown option --colour"},
        {{"--steps", "5", "-o"}, "-o needs a value"},
        {{"--every", "5", "-o", at("f-%d.png")}, "--every and --count go together"},
        {{"--every", "5", "--count", "2", "-o", at("frame.png")}, "needs one %d or %0Nd"},
        {{"--every", "5", "--count", "2", "-o", at("f-%d-%05d.png")}, "more than one %d"},
        {{"--every", "5", "--count", "2", "-o", at("f-%s.png")}, "not %d or %0Nd"},
        {{"--every", "5", "--count", "2", "-o", at("f-%n.png")}, "not %d or %0Nd"},
        {{"--every", "5", "--count", "2", "-o", at("f-%5d.png")}, "not %d or %0Nd"},
        {{"--every", "5", "--count", "2", "-o", at("f-%0d.png")}, "not %d or %0Nd"},
        {{"--every", "1000000000000", "--count", "2000", "-o", at("f-%d.png")}, "past the largest step count"},
        {{"--steps", "5", "-o", at("missing/p.png")}, "no such directory"},
    };
    for (const Case& c : cases) {
        err.str("");
        EXPECT_EQ(render(c.args), 2) << c.message;
        const std::string message = err.str();
        EXPECT_EQ(message.rfind("swirl-render: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(filesLeft(), 0u) << c.message;
    }
}

TEST_F(RenderTest, UnwritableDirectoryIsRefused) {
    fs::create_directories(folder / "locked");
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    if (access((folder / "locked").c_str(), W_OK) == 0) GTEST_SKIP() << "running as root: every directory is writable";
    EXPECT_EQ(render({"--steps", "5", "-o", at("locked/p.png")}), 2);
    EXPECT_NE(err.str().find("cannot write in"), std::string::npos);
}

TEST_F(RenderTest, FailedWriteLeavesNoFileBehind) {
    fs::create_directories(folder / "p.png");  // a directory where the picture should go
    EXPECT_EQ(render({"--steps", "5", "-o", at("p.png")}), 1);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos);
    EXPECT_EQ(filesLeft(), 1u);
    EXPECT_TRUE(fs::is_empty(folder / "p.png"));
}

TEST_F(RenderTest, PictureIsThePageInItsPalette) {
    ASSERT_EQ(render({"--steps", "40000", "-o", at("p.png")}), 0) << err.str();
    const Picture picture = readPng(at("p.png"));
    const Framebuffer page = pageAfter(40000);
    EXPECT_EQ(picture.width, 320u);
    EXPECT_EQ(picture.height, 200u);
    EXPECT_EQ(picture.bitDepth, 8);
    EXPECT_EQ(picture.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(picture.palette, std::vector<Rgb>(page.palette.begin(), page.palette.end()));
    std::vector<uint8_t> expected;
    for (const auto& row : page.pixels) expected.insert(expected.end(), row.begin(), row.end());
    EXPECT_EQ(picture.pixels, expected);
    EXPECT_EQ(filesLeft(), 1u);
}

TEST_F(RenderTest, ScaleRepeatsEveryPixel) {
    ASSERT_EQ(render({"--cycles", "3", "--scale", "3", "-o", at("p.png")}), 0) << err.str();
    const Picture picture = readPng(at("p.png"));
    const Framebuffer page = pageAfter(360);
    ASSERT_EQ(picture.width, 960u);
    ASSERT_EQ(picture.height, 600u);
    for (size_t y = 0; y < 600; ++y)
        for (size_t x = 0; x < 960; ++x) ASSERT_EQ(picture.pixels[y * 960 + x], page.pixels[y / 3][x / 3]) << x << "," << y;
}

TEST_F(RenderTest, FramesOfOneRunEqualSingleRenders) {
    ASSERT_EQ(render({"--steps", "100", "--every", "250", "--count", "3", "-o", at("frame-%03d.png")}), 0) << err.str();
    for (const auto& [name, steps] : {std::pair{"frame-001.png", 100}, {"frame-002.png", 350}, {"frame-003.png", 600}}) {
        ASSERT_EQ(render({"--steps", std::to_string(steps), "-o", at("single.png")}), 0);
        const Picture frame = readPng(at(name)), single = readPng(at("single.png"));
        EXPECT_FALSE(frame.pixels.empty()) << name;
        EXPECT_EQ(frame.pixels, single.pixels) << name;
        EXPECT_EQ(frame.palette, single.palette) << name;
    }
}

TEST(FrameNamePattern, Names) {
    const std::pair<const char*, const char*> cases[] = {
        {"frame-%05d.png", "frame-00042.png"}, {"%d.png", "42.png"}, {"100%%-%d", "100%-42"}, {"f%01d", "f42"}};
    for (const auto& [pattern, name] : cases) {
        const auto parsed = parseFrameNamePattern(pattern);
        ASSERT_TRUE(std::holds_alternative<FrameNamePattern>(parsed)) << pattern;
        EXPECT_EQ(frameName(std::get<FrameNamePattern>(parsed), 42), name);
    }
}

TEST_F(RenderTest, HelpAndVersion) {
    EXPECT_EQ(render({"--help"}), 0);
    EXPECT_NE(out.str().find("Usage: swirl-render"), std::string::npos);
    out.str("");
    EXPECT_EQ(render({"--version"}), 0);
    EXPECT_EQ(out.str().rfind("swirl-render ", 0), 0u);
}

}  // namespace
}  // namespace swirl
