// SPDX-License-Identifier: MIT
// swirl-render in process: its command line, the pictures it writes and where it writes them.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/picture_files.h"
#include "tests/temporary_folder.h"
#include "tools/picture_format.h"
#include "tools/progress.h"
#include "tools/render.h"
#include "tools/render_options.h"

namespace swirl {
namespace {

namespace fs = std::filesystem;

// Runs the renderer in process and checks it from outside: exit status, text on its two streams,
// files left behind. The fixture gives each of its tests a temporary folder, and render() passes a
// command line to runRender and captures the result. Written pictures are decoded again and
// compared with the page and palette that pageAfter gives for the same step count, or with another
// render of the same steps. Status 0 means done, 1 a failed write and 2 bad usage. The plain tests
// need no folder and call the option parser, the frame name pattern and the progress line
// directly.
class RenderTest : public ::testing::Test {
protected:
    fs::path folder;
    // These hold the text of the latest render() call only, so check them before calling it again.
    std::ostringstream out, err;

    void SetUp() override {
        // The running test's name goes into the folder name, so a folder can be traced to its
        // test.
        folder = uniqueTemporaryFolder(std::string("swirl-render-test-") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // remove_all deletes a symbolic link itself rather than what it points to, so the tests that
    // make links clean up correctly too.
    void TearDown() override { fs::remove_all(folder); }

    // Takes the arguments without a program name and returns the exit status. Both streams are
    // emptied first, so a test that renders several times sees each call's messages alone.
    int render(std::vector<std::string> args) {
        out.str("");
        err.str("");
        // The views borrow the characters of args, which is a by-value parameter and so outlives
        // the call to runRender.
        std::vector<std::string_view> views(args.begin(), args.end());
        return runRender(views, out, err, false);
    }
    std::string at(const std::string& name) const { return (folder / name).string(); }
    // Lists direct entries only; a subfolder appears as its name. Hidden names are included, so a
    // forgotten temporary file would show up in a comparison. Sorting is needed because
    // directory_iterator promises no order.
    std::vector<std::string> namesLeft(const fs::path& in) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(in)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> namesLeft() const { return namesLeft(folder); }
};

// --- The command line ---------------------------------------------------------------------

TEST(RenderOptions, EveryFormOfEveryOption) {
    // The arguments, followed by the values the parser must give for them. A single picture has
    // every 0 and count 1; without options the scale is 1 and the delay 100 ms.
    struct Case {
        std::vector<std::string_view> args;
        int64_t steps, every, count;
        int scale;
        std::string output;
        PictureFormat format;
        int delayMs;
        bool quiet;
    };
    // Some expected values are derived. A cycle is 120 steps, so --cycles 3 gives 360. With
    // --every 40 and no --steps the first picture comes at step 40, while --steps=7 moves it to
    // step 7 and leaves the spacing at 40. A word after -o is taken as the name even when it
    // starts with a dash.
    const Case cases[] = {
        {{"--steps", "10", "-o", "f.png"}, 10, 0, 1, 1, "f.png", PictureFormat::Png, 100, false},
        {{"--steps=10", "--output=f.png"}, 10, 0, 1, 1, "f.png", PictureFormat::Png, 100, false},
        {{"--steps=10", "--output", "f.png"}, 10, 0, 1, 1, "f.png", PictureFormat::Png, 100, false},
        {{"--steps", "10", "-of.png"}, 10, 0, 1, 1, "f.png", PictureFormat::Png, 100, false},
        {{"--steps", "10", "-o", "f.png", "--"}, 10, 0, 1, 1, "f.png", PictureFormat::Png, 100, false},
        {{"-o", "-", "--steps", "10"}, 10, 0, 1, 1, "-", PictureFormat::Png, 100, false},
        {{"--steps", "10", "-o", "-dash.png"}, 10, 0, 1, 1, "-dash.png", PictureFormat::Png, 100, false},
        {{"--steps", "5", "--steps", "7", "-o", "f.png"}, 7, 0, 1, 1, "f.png", PictureFormat::Png, 100, false},  // the last one counts
        {{"--cycles", "3", "--scale", "2", "-o", "f.png"}, 360, 0, 1, 2, "f.png", PictureFormat::Png, 100, false},
        {{"--cycles=3", "--scale=8", "-q", "-o", "f.png"}, 360, 0, 1, 8, "f.png", PictureFormat::Png, 100, true},
        {{"--steps", "1", "--quiet", "-o", "f.png"}, 1, 0, 1, 1, "f.png", PictureFormat::Png, 100, true},
        {{"--every", "40", "--count", "3", "-o", "f%d.png"}, 40, 40, 3, 1, "f%d.png", PictureFormat::Png, 100, false},
        {{"--steps=7", "--every=40", "--count=3", "-o", "f%d.png"}, 7, 40, 3, 1, "f%d.png", PictureFormat::Png, 100, false},
        {{"--every=40", "--count=3", "--gif=a.gif", "--delay=50"}, 40, 40, 3, 1, "a.gif", PictureFormat::Gif, 50, false},
        {{"--steps", "9", "--gif", "-", "--delay", "655350"}, 9, 0, 1, 1, "-", PictureFormat::Gif, 655350, false},
        // The name's extension chooses the format, in any letter case.
        {{"--steps", "9", "-o", "a.gif"}, 9, 0, 1, 1, "a.gif", PictureFormat::Gif, 100, false},
        {{"--steps", "9", "-o", "A.GIF", "--delay", "30"}, 9, 0, 1, 1, "A.GIF", PictureFormat::Gif, 30, false},
        {{"--every", "40", "--count", "3", "-o", "f-%d.gif"}, 40, 40, 3, 1, "f-%d.gif", PictureFormat::Gif, 100, false},
        {{"--steps", "9", "-o", "P.PNG"}, 9, 0, 1, 1, "P.PNG", PictureFormat::Png, 100, false},
        {{"--steps", "9", "-o", "picture.data"}, 9, 0, 1, 1, "picture.data", PictureFormat::Png, 100, false},
        {{"--steps", "9", "--gif", "animation"}, 9, 0, 1, 1, "animation", PictureFormat::Gif, 100, false},
    };
    for (const Case& c : cases) {
        const auto parsed = parseRenderOptions(c.args);
        // ASSERT, because the std::get below would throw on a refusal. The std::get<std::string>
        // in the message runs only when the check fails, which is when the variant holds the error
        // text.
        ASSERT_TRUE(std::holds_alternative<RenderOptions>(parsed)) << c.args[0] << ": " << std::get<std::string>(parsed);
        const RenderOptions& o = std::get<RenderOptions>(parsed);
        EXPECT_EQ(o.steps, c.steps) << c.args[0];
        EXPECT_EQ(o.every, c.every) << c.args[0];
        EXPECT_EQ(o.count, c.count) << c.args[0];
        EXPECT_EQ(o.scale, c.scale) << c.args[0];
        EXPECT_EQ(o.output, c.output) << c.args[0];
        EXPECT_EQ(o.format, c.format) << c.args[0];
        EXPECT_EQ(o.delayMs, c.delayMs) << c.args[0];
        EXPECT_EQ(o.quiet, c.quiet) << c.args[0];
        // A frame name pattern exists only for a series of PNG files. A GIF keeps its whole series
        // in one file, so f-%d.gif is an ordinary name with no pattern.
        EXPECT_EQ(o.frames.has_value(), c.every != 0 && c.format == PictureFormat::Png) << c.args[0];
    }
}

TEST_F(RenderTest, EachRangeIsToldInTheOptionsUnit) {
    // The bound is 2 to the power 50. The cycle limit follows from it: 1125899906842624 / 120 is
    // 9382499223688 with 64 steps over, so one cycle more is refused.
    const std::string most = "1 to 1125899906842624 steps";
    // A number too large for 64 bits is still reported as out of range, with its digits as typed,
    // not as something other than a number. In the last case each value is in range alone, but the
    // last picture would fall at 7 + 1999 × 1000000000000 = 1999000000000007 steps, past the
    // limit.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--steps", "0"}, "--steps: 0 is out of range: " + most},
        {{"--steps", "-4"}, "--steps: -4 is out of range: " + most},
        {{"--steps", "1125899906842625"}, "--steps: 1125899906842625 is out of range: " + most},
        {{"--steps", "99999999999999999999"}, "--steps: 99999999999999999999 is out of range: " + most},
        {{"--steps", "ten"}, "--steps: 'ten' is not a whole number (" + most + ")"},
        {{"--steps=12x"}, "--steps: '12x' is not a whole number (" + most + ")"},
        {{"--cycles", "9382499223689"}, "--cycles: 9382499223689 is out of range: 1 to 9382499223688 cycles of 120 steps"},
        {{"--cycles", "-3"}, "--cycles: -3 is out of range: 1 to 9382499223688 cycles of 120 steps"},
        {{"--steps", "5", "--scale", "9"}, "--scale: 9 is out of range: 1 to 8 times"},
        {{"--steps", "5", "--scale", "0"}, "--scale: 0 is out of range: 1 to 8 times"},
        {{"--every", "0", "--count", "2"}, "--every: 0 is out of range: " + most},
        {{"--every", "5", "--count", "0"}, "--count: 0 is out of range: 1 to 1125899906842624 pictures"},
        {{"--steps", "5", "--delay", "0", "--gif", at("a.gif")}, "--delay: 0 is out of range: 10 to 655350 ms"},
        {{"--steps", "5", "--delay", "655360", "--gif", at("a.gif")}, "--delay: 655360 is out of range: 10 to 655350 ms"},
        {{"--steps", "5", "--delay", "15", "--gif", at("a.gif")},
         "--delay: 15 is not a multiple of 10 ms: a GIF counts frame delays in hundredths of a second"},
        {{"--steps", "7", "--every", "1000000000000", "--count", "2000"},
         "--count 2000 pictures --every 1000000000000 steps from step 7 go past the most a run takes, 1125899906842624 steps"},
    };
    for (const auto& [args, message] : cases) {
        std::vector<std::string> full = args;
        // Cases without --gif get an output name, so that a missing one is not what gets reported.
        // The name has a %d because the --every cases need a pattern.
        if (std::find(full.begin(), full.end(), "--gif") == full.end()) full.insert(full.end(), {"-o", at("f-%d.png")});
        EXPECT_EQ(render(full), 2) << message;
        // The whole error text is compared, so an extra line or a second complaint fails the test.
        EXPECT_EQ(err.str(), "swirl-render: " + message + "\n" + kRenderUsageLine + "\n");
        // The refusal must come before any file is created.
        EXPECT_TRUE(namesLeft().empty()) << message;
    }
}

TEST_F(RenderTest, BadInputIsRefusedWithTheUsageAndWritesNothing) {
    const std::string png = at("p.png");
    // Each message is a fragment to be found in the error text. The pattern cases draw the line at
    // %d and %0Nd: a width without the zero (%5d), a zero without a width (%0d), other conversions
    // and a second number are refused.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--steps", "10"}, "say where to write"},
        {{"-o", png}, "say how far to render"},
        {{"--steps", "-o", png}, "--steps: '-o' is not a whole number"},
        {{"-o", png, "--steps"}, "--steps: 1 required N missing"},
        {{"--steps", "5", "--cycles", "5", "-o", png}, "--steps excludes --cycles"},
        {{"--steps", "5", "--colour", "red", "-o", png}, "unknown option --colour"},
        {{"--steps", "5", "-o", png, "extra"}, "unexpected argument 'extra'"},
        {{"--steps", "5", "--", "-o", png}, "unexpected argument '-o' after --"},
        {{"--steps", "5", "-o"}, "--output: 1 required FILE missing"},
        {{"--steps", "5", "-o", ""}, "the output name is empty"},
        // An empty value after = is no cue to take the next argument as the name.
        {{"--steps", "5", "--output=", "--quiet"}, "the output name is empty (--output=)"},
        {{"--steps", "5", "--gif=", png}, "the output name is empty (--gif=)"},
        {{"--steps=", "5", "-o", png}, "--steps: the value after = is empty"},
        // A picture format it does not write, named by the extension.
        {{"--steps", "5", "-o", at("p.jpg")}, at("p.jpg") + ": swirl-render does not write .jpg pictures; it writes PNG (.png) and GIF (.gif)"},
        {{"--steps", "5", "-o", at("p.WebP")}, "does not write .WebP pictures"},
        {{"--every", "5", "--count", "2", "-o", at("f-%d.tiff")}, "does not write .tiff pictures"},
        {{"--steps", "5", "--gif", png}, "--gif writes a GIF, but " + png + " is named as PNG"},
        {{"--steps", "5", "-o", png, "--gif", at("a.gif")}, "--output excludes --gif"},
        {{"--steps", "5", "--delay", "50", "-o", png}, "--delay requires --gif or a GIF's name"},
        {{"--every", "5", "-o", at("f-%d.png")}, "--every requires --count"},
        {{"--count", "5", "-o", at("f-%d.png")}, "--count requires --every"},
        {{"--every", "5", "--count", "2", "-o", "-"}, "-o - writes one picture to standard output, not --count 2"},
        {{"--every", "5", "--count", "2", "-o", at("frame.png")}, "needs one %d or %0Nd"},
        {{"--every", "5", "--count", "2", "-o", at("f-%d-%05d.png")}, "more than one %d"},
        {{"--every", "5", "--count", "2", "-o", at("f-%s.png")}, "not %d or %0Nd"},
        {{"--every", "5", "--count", "2", "-o", at("f-%n.png")}, "not %d or %0Nd"},
        {{"--every", "5", "--count", "2", "-o", at("f-%5d.png")}, "not %d or %0Nd"},
        {{"--every", "5", "--count", "2", "-o", at("f-%0d.png")}, "not %d or %0Nd"},
    };
    for (const auto& [args, message] : cases) {
        EXPECT_EQ(render(args), 2) << message;
        const std::string text = err.str();
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(text.rfind("swirl-render: ", 0), 0u) << text;
        EXPECT_NE(text.find(message), std::string::npos) << text;
        // Everything after the first newline must be exactly the usage line, so the message itself
        // has to stay on one line.
        EXPECT_EQ(text.substr(text.find('\n') + 1), std::string(kRenderUsageLine) + "\n") << text;
        EXPECT_TRUE(namesLeft().empty()) << message;
    }
}

TEST(FrameNamePattern, Names) {
    // With 42, %05d pads to 00042 and %% becomes a single percent sign. A width is a minimum: %01d
    // still gives 42, with no digit cut off.
    const std::pair<const char*, const char*> cases[] = {
        {"frame-%05d.png", "frame-00042.png"}, {"%d.png", "42.png"}, {"100%%-%d", "100%-42"}, {"f%01d", "f42"}};
    for (const auto& [pattern, name] : cases) {
        const auto parsed = parseFrameNamePattern(pattern);
        ASSERT_TRUE(std::holds_alternative<FrameNamePattern>(parsed)) << pattern;
        EXPECT_EQ(frameName(std::get<FrameNamePattern>(parsed), 42), name);
    }
}

TEST_F(RenderTest, HelpTellsTheStatusesAndVersionTheVersion) {
    for (const char* help : {"--help", "-h"}) {
        // Help that was asked for is a success and goes to standard output, unlike the usage line
        // after an error, which goes to the error stream.
        EXPECT_EQ(render({help}), 0);
        const std::string text = out.str();
        EXPECT_NE(text.find("Usage: swirl-render"), std::string::npos);
        for (const char* status : {"  0 ", "  1 ", "  2 ", "130, 143, 129"}) EXPECT_NE(text.find(status), std::string::npos) << status;
        for (const char* option : {"--steps N", "--cycles K", "--scale S", "--every M", "--count C", "-o,--output FILE", "--gif FILE",
                                   "--delay MS", "-q,--quiet", "--version"})
            EXPECT_NE(text.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(render({"--version"}), 0);
    EXPECT_EQ(out.str().rfind("swirl-render ", 0), 0u);
}

// --- The pictures --------------------------------------------------------------------------

TEST_F(RenderTest, PictureIsThePageInItsPalette) {
    // 40000 steps lie beyond the first palette rebuild at step 33768, so the picture has to carry
    // rebuilt colours, not the starting ones.
    ASSERT_EQ(render({"--steps", "40000", "-o", at("p.png")}), 0) << err.str();
    const Picture picture = readPng(at("p.png"));
    const Framebuffer page = pageAfter(40000);
    EXPECT_EQ(picture.width, 320u);
    EXPECT_EQ(picture.height, 200u);
    EXPECT_EQ(picture.bitDepth, 8);
    EXPECT_EQ(picture.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(picture.palette, paletteOf(page));
    // Pixels are compared as palette indices. Together with the palette check above this is
    // stricter than comparing colours, since two indices may show the same colour.
    EXPECT_EQ(picture.pixels, pixelsOf(page));
    // The picture must be the only entry, so nothing temporary may remain beside it.
    EXPECT_EQ(namesLeft(), std::vector<std::string>{"p.png"});
    EXPECT_EQ(err.str(), "");
}

TEST_F(RenderTest, ScaleRepeatsEveryPixel) {
    ASSERT_EQ(render({"--cycles", "3", "--scale", "3", "-o", at("p.png")}), 0) << err.str();
    const Picture picture = readPng(at("p.png"));
    const Framebuffer page = pageAfter(360);
    // The sizes are asserted before the loop because its index arithmetic relies on a row width of
    // 960.
    ASSERT_EQ(picture.width, 960u);
    ASSERT_EQ(picture.height, 600u);
    // Integer division maps a written pixel back to its source: column 4, row 5 comes from column
    // 1, row 1 of the page. ASSERT stops at the first wrong pixel instead of reporting up to
    // 576000 of them.
    for (size_t y = 0; y < 600; ++y)
        for (size_t x = 0; x < 960; ++x) ASSERT_EQ(picture.pixels[y * 960 + x], page.pixels[y / 3][x / 3]) << x << "," << y;
}

TEST_F(RenderTest, FramesOfOneRunEqualSingleRenders) {
    ASSERT_EQ(render({"--steps", "100", "--every", "250", "--count", "3", "-o", at("frame-%03d.png")}), 0) << err.str();
    // Frame n falls at 100 + 250 × (n - 1) steps, which gives 100, 350 and 600.
    for (const auto& [name, steps] : {std::pair{"frame-001.png", 100}, {"frame-002.png", 350}, {"frame-003.png", 600}}) {
        ASSERT_EQ(render({"--steps", std::to_string(steps), "-o", at("single.png")}), 0);
        const Picture frame = readPng(at(name)), single = readPng(at("single.png"));
        // Two empty pictures would compare equal below, so the frame must first be shown to have
        // pixels.
        EXPECT_FALSE(frame.pixels.empty()) << name;
        EXPECT_EQ(frame.pixels, single.pixels) << name;
        EXPECT_EQ(frame.palette, single.palette) << name;
    }
}

// The frames straddle the first palette rebuild (step 33 768), so each has its own colours.
TEST_F(RenderTest, GifFramesAreExactlyThePngPictures) {
    // The frames fall at steps 33000, 33700 and 34400, so the rebuild comes between the second and
    // the third.
    const std::vector<std::string> frames = {"--steps", "33000", "--every", "700", "--count", "3", "--scale", "2"};
    // Both command lines share the same run options and differ only in where and how they write,
    // so any difference in the pictures comes from the format.
    std::vector<std::string> gif = frames, pngs = frames;
    gif.insert(gif.end(), {"--delay", "70", "--gif", at("a.gif")});
    pngs.insert(pngs.end(), {"-o", at("f-%d.png")});
    ASSERT_EQ(render(gif), 0) << err.str();
    ASSERT_EQ(render(pngs), 0) << err.str();

    const Animation animation = readGif(at("a.gif"));
    ASSERT_TRUE(animation.read);
    EXPECT_EQ(animation.width, 640u);
    EXPECT_EQ(animation.height, 400u);
    // With no global palette, each frame must bring its own colours, which the palette comparison
    // below relies on.
    EXPECT_FALSE(animation.hasGlobalPalette);
    EXPECT_TRUE(animation.loopsForever);
    ASSERT_EQ(animation.frames.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const GifFrame& frame = animation.frames[i];
        // File numbers start at 1 and the animation's frames at 0, hence the i + 1.
        const Picture png = readPng(at("f-" + std::to_string(i + 1) + ".png"));
        // Frames start at the corner and have the full picture's size, so none is stored as just
        // the part that changed.
        EXPECT_EQ(frame.left, 0);
        EXPECT_EQ(frame.top, 0);
        EXPECT_EQ(frame.picture.width, png.width);
        EXPECT_EQ(frame.picture.height, png.height);
        // GIF counts in hundredths of a second, so 70 ms is stored as 7.
        EXPECT_EQ(frame.delayHundredths, 7);
        EXPECT_EQ(frame.picture.palette.size(), 256u);
        EXPECT_EQ(frame.picture.palette, png.palette) << "frame " << i + 1;
        EXPECT_EQ(frame.picture.pixels, png.pixels) << "frame " << i + 1;
    }
    // Shows that the run really crossed a rebuild. If the colours had stayed the same, the
    // comparisons above could not tell a frame's own palette from a shared one.
    EXPECT_NE(animation.frames[0].picture.palette, animation.frames[2].picture.palette);
}

// --- Where the pictures go -----------------------------------------------------------------

TEST_F(RenderTest, ExistingFileIsReplacedAndKeepsItsMode) {
    { std::ofstream(at("p.png")) << "old"; }
    // Set to a mode unlike the usual one for new files, so a replacement that took default
    // permissions would be noticed. The writer above is closed by its own scope before the render
    // starts.
    fs::permissions(at("p.png"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(render({"--steps", "500", "-o", at("p.png")}), 0) << err.str();
    EXPECT_EQ(readPng(at("p.png")).pixels, pixelsOf(pageAfter(500)));
    EXPECT_EQ(fs::status(at("p.png")).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(namesLeft(), std::vector<std::string>{"p.png"});
}

TEST_F(RenderTest, SymbolicLinksAreFollowedToTheFileTheyName) {
    fs::create_directories(folder / "real");
    { std::ofstream(folder / "real" / "p.png") << "old"; }
    // A relative target is resolved from the folder that holds the link, not from the working
    // directory.
    fs::create_symlink("real/p.png", folder / "link.png");
    fs::create_symlink("link.png", folder / "link-to-link.png");
    // The target does not exist yet but its folder does, so rendering through this link has to
    // create real/new.png.
    fs::create_symlink("real/new.png", folder / "dangling.png");
    for (const char* name : {"link.png", "link-to-link.png", "dangling.png"}) {
        ASSERT_EQ(render({"--steps", "300", "-o", at(name)}), 0) << name << ": " << err.str();
        // Renaming a finished file over the given name would replace the link with a regular file;
        // the link has to survive.
        EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
    }
    EXPECT_EQ(fs::read_symlink(folder / "link.png"), "real/p.png");
    EXPECT_EQ(readPng(folder / "real" / "p.png").pixels, pixelsOf(pageAfter(300)));
    EXPECT_EQ(readPng(folder / "real" / "new.png").pixels, pixelsOf(pageAfter(300)));
    // Both folders are listed, since a leftover could lie beside the link or beside its target.
    EXPECT_EQ(namesLeft(folder / "real"), (std::vector<std::string>{"new.png", "p.png"}));
    // The expected order is by character code: the dash sorts before the dot, so link-to-link.png
    // precedes link.png.
    EXPECT_EQ(namesLeft(), (std::vector<std::string>{"dangling.png", "link-to-link.png", "link.png", "real"}));
}

TEST_F(RenderTest, DirectoryIsRefusedAsBadUsage) {
    // The directory has a valid picture name, so its kind is the reason for refusal, not its
    // extension.
    fs::create_directories(folder / "p.png");
    for (const std::string& name : {at("p.png"), folder.string(), folder.string() + "/"}) {
        EXPECT_EQ(render({"--steps", "5", "-o", name}), 2) << name;
        EXPECT_NE(err.str().find("swirl-render: " + name), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("name a file to write"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(kRenderUsageLine), std::string::npos) << err.str();
    }
    EXPECT_EQ(render({"--steps", "5", "--gif", at("p.png")}), 2);
    EXPECT_EQ(namesLeft(), std::vector<std::string>{"p.png"});
    // Nothing may be written inside the directory either.
    EXPECT_TRUE(fs::is_empty(folder / "p.png"));
}

TEST_F(RenderTest, MissingFolderIsAFailureWithItsCause) {
    EXPECT_EQ(render({"--steps", "5", "-o", at("missing/p.png")}), 1);
    // The command line is well formed, so the status is 1 and the cause is given without the usage
    // line.
    EXPECT_EQ(err.str(), "swirl-render: cannot write " + at("missing/p.png") + ": No such file or directory\n");
    // The missing folder must not be created on the way.
    EXPECT_TRUE(namesLeft().empty());
}

TEST_F(RenderTest, FifoIsWrittenThroughAndStays) {
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0600), 0);
    std::vector<uint8_t> received;
    // Opening a FIFO waits until the other end is opened too, so reading and rendering need
    // separate threads.
    std::thread reader([&] { received = fileBytes(at("pipe")); });
    const int status = render({"--steps", "700", "-o", at("pipe")});
    // Join comes before any ASSERT: a failed ASSERT returns from the test, and destroying a thread
    // that is still joinable ends the whole program. It also makes received complete before it is
    // decoded.
    reader.join();
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_EQ(decodePng(received).pixels, pixelsOf(pageAfter(700)));
    // The pipe must be written into, not replaced by a regular file of the same name.
    EXPECT_TRUE(fs::is_fifo(at("pipe")));
    EXPECT_EQ(namesLeft(), std::vector<std::string>{"pipe"});
}

TEST_F(RenderTest, SocketIsWrittenThroughAndStays) {
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = at("socket");
    // Strictly less leaves room for the closing zero byte, which the zeroed address already
    // provides. sun_path is short, so a long temporary folder path fails here rather than being
    // cut.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Listening starts before the render, so a connection can queue even if the reader thread has
    // not reached accept yet.
    ASSERT_EQ(listen(listener, 1), 0);
    std::vector<uint8_t> received;
    std::thread reader([&] {
        const int connection = accept(listener, nullptr, nullptr);
        uint8_t buffer[4096];
        // Reads come back in pieces of any size up to the buffer's. The loop ends at 0, when the
        // writer has closed its end, or on an error.
        for (ssize_t n; (n = read(connection, buffer, sizeof buffer)) > 0;) received.insert(received.end(), buffer, buffer + n);
        close(connection);
    });
    const int status = render({"--steps", "700", "-o", path});
    // As with the FIFO, the thread is joined before the status is asserted.
    reader.join();
    close(listener);
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_EQ(decodePng(received).pixels, pixelsOf(pageAfter(700)));
    EXPECT_TRUE(fs::is_socket(path));
}

// --- The progress line ---------------------------------------------------------------------

TEST(ProgressLine, SaysStepsPercentageSpeedAndTimeLeft) {
    // Steps done, total steps, seconds elapsed, expected line. In the first case 12 M steps in 0.5
    // s make 24 M/s, and the remaining 36 M take 1.5 s, shown as 2. Time left rounds up, while the
    // 15-cell bar rounds down: 25% of 15 is 3.75, so three cells are filled.
    const std::tuple<int64_t, int64_t, double, std::string> cases[] = {
        {12'000'000, 48'000'000, 0.5, "[###            ] 25%  12.0 M of 48.0 M steps  24.0 M/s  2 s left"},
        {24'000'000, 240'000'000, 1.0, "[#              ] 10%  24.0 M of 240.0 M steps  24.0 M/s  9 s left"},
        {2'400'000'000, 12'000'000'000, 100.0, "[###            ] 20%  2.40 G of 12.00 G steps  24.0 M/s  6 min 40 s left"},
        // --cycles 99999999999: days of work
        {24'000'000, 11'999'999'999'880, 1.0, "[               ] 0%  24.0 M of 12.00 T steps  24.0 M/s  5 days 18 h left"},
        {48'000'000, 48'000'000, 2.0, "[###############] 100%  48.0 M of 48.0 M steps  24.0 M/s  0 s left"},
        // Short runs in the unit that fits them.
        {25'000, 100'000, 0.5, "[###            ] 25%  25.0 k of 100.0 k steps  50.0 k/s  2 s left"},
        {400, 1'000, 0.5, "[######         ] 40%  400 of 1.0 k steps  800/s  1 s left"},
    };
    for (const auto& [done, total, seconds, line] : cases) EXPECT_EQ(progressLine(done, total, seconds), line);
}

TEST(ProgressLine, CountsFramesWithEvery) {
    // Steps done, total, seconds, frame, number of frames. The first case is 23.8% done, shown as
    // 23%, and its 3.2 s left become 4. In the last case the line without a bar has 64 characters;
    // the bar and its space would add 18 and make 82, so the bar is dropped.
    const std::tuple<int64_t, int64_t, double, int64_t, int64_t, std::string> cases[] = {
        {11'900'000, 50'000'000, 1.0, 120, 500, "[###            ] 23%  frame 120 of 500  11.9 M steps/s  4 s left"},
        {60'000, 60'000, 1.0, 3, 3, "[###############] 100%  frame 3 of 3  60.0 k steps/s  0 s left"},
        {24'000'000, 24'000'000'000, 1.0, 1'234'567, 2'000'000'000, "[               ] 0%  frame 1.2 M of 2.00 G  24.0 M steps/s  16 min 39 s left"},
        // Weeks of frames: no room for the bar within 80 columns.
        {24'000'000, 1'125'899'906'842'624, 1.0, 1'000'000, 1'125'899'906'842'624,
         "0%  frame 1.0 M of 1125.90 T  24.0 M steps/s  542 days 23 h left"},
    };
    for (const auto& [done, total, seconds, frame, frames, line] : cases) EXPECT_EQ(progressLine(done, total, seconds, frame, frames), line);
}

}  // namespace
}  // namespace swirl
