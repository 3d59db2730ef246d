// SPDX-License-Identifier: MIT
// Which window system the SDL backend stands beside: the one of the driver SDL picked, and before
// SDL has picked (or when it picked none), the one the environment names, in SDL 2's order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/sdl/window_system.h"
#include "tests/skip.h"

namespace swirl {
namespace {

std::string nameOf(const WindowSystem& system) { return system.sdlDriver() != nullptr ? system.sdlDriver() : "plain"; }

bool carriesX11AndWayland() {
    return windowSystemFor("x11").sdlDriver() != nullptr && windowSystemFor("wayland").sdlDriver() != nullptr;
}

TEST(WindowSystemChoice, SdlsDriverElseThePlainOne) {
    SWIRL_SKIP_UNLESS(carriesX11AndWayland(), "this build carries no X11 or no Wayland window system");
    const std::pair<const char*, const char*> cases[] = {
        {"x11", "x11"},       {"X11", "x11"},         {"wayland", "wayland"},
        {"KMSDRM", "plain"},  {"offscreen", "plain"}, {nullptr, "plain"},
    };
    for (const auto& [driver, expected] : cases) EXPECT_EQ(nameOf(windowSystemFor(driver)), expected) << (driver ? driver : "none");
}

// Sets the variable (unsets it for null) and puts it back as it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* before = std::getenv(name)) before_ = before;
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { before_ ? setenv(name_, before_->c_str(), 1) : unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> before_;
};

TEST(WindowSystemChoice, AskedByNameThenXThenWayland) {
    SWIRL_SKIP_UNLESS(carriesX11AndWayland(), "this build carries no X11 or no Wayland window system");
    struct Case {
        const char* videoDriver;
        const char* display;
        const char* waylandDisplay;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, ":1", "wayland-1", "x11"},  // SDL 2 tries X11 first wherever DISPLAY is set
        {nullptr, nullptr, "wayland-1", "wayland"},
        {nullptr, "", "wayland-1", "wayland"},  // empty is as unset
        {"wayland", ":1", nullptr, "wayland"},  // asked by name, whatever else is set
        {"x11", nullptr, "wayland-1", "x11"},
        {"", ":1", nullptr, "x11"},
        {"KMSDRM", ":1", "wayland-1", "plain"},
        {nullptr, nullptr, nullptr, "plain"},
    };
    for (const Case& c : cases) {
        const ScopedVariable driver("SDL_VIDEODRIVER", c.videoDriver), x("DISPLAY", c.display),
            wayland("WAYLAND_DISPLAY", c.waylandDisplay);
        EXPECT_EQ(nameOf(windowSystemInEnvironment()), c.expected)
            << (c.videoDriver ? c.videoDriver : "-") << " " << (c.display ? c.display : "-") << " "
            << (c.waylandDisplay ? c.waylandDisplay : "-");
    }
}

}  // namespace
}  // namespace swirl
