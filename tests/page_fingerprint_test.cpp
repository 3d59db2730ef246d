// SPDX-License-Identifier: MIT
// The page after 3000 cycles against its fingerprint: any change in the picture's rules shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "app/headless_run.h"
#include "tools/png_file.h"

namespace swirl {
namespace {

// FNV-1a over pixels and palette: any change in the picture's rules shows here.
uint64_t fingerprint(const Framebuffer& frame) {
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
    for (const auto& row : frame.pixels)
        for (const uint8_t p : row) mix(p);
    for (const Rgb& c : frame.palette) mix(c.red), mix(c.green), mix(c.blue);
    return hash;
}

// A changed fingerprint says only that something changed: the page goes beside the test log
// (CTest gives the folder) so a person can look at what.
std::filesystem::path pageForLooking() {
    const char* folder = std::getenv("SWIRL_TEST_LOG_DIR");
    return std::filesystem::absolute(std::filesystem::path(folder ? folder : ".") / "page-after-3000-cycles.png");
}

std::string keepForLooking(const Framebuffer& frame, const std::filesystem::path& path) {
    std::vector<std::string> warnings;
    const auto encoded = encodePalettePng(frame, 2, warnings);
    if (const auto* error = std::get_if<std::string>(&encoded)) return "the page could not be encoded: " + *error;
    const auto& bytes = std::get<std::vector<uint8_t>>(encoded);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out.good() ? "the page is in " + path.string() : "the page could not be written to " + path.string();
}

TEST(PageFingerprint, PictureAfterThreeThousandCycles) {
    HeadlessRun run;
    startHeadlessRun(run);
    runHeadlessSteps(run, 3000 * 120);
    const uint64_t expected = 18124889217448710926ull;
    std::error_code ignored;
    std::filesystem::remove(pageForLooking(), ignored);  // no picture is left from an earlier failure
    if (fingerprint(run.kit.frame) != expected) {
        ADD_FAILURE() << "the page after 3000 cycles has fingerprint " << fingerprint(run.kit.frame) << ", not " << expected
                      << "; " << keepForLooking(run.kit.frame, pageForLooking());
    }
}

}  // namespace
}  // namespace swirl
