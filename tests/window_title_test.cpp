// SPDX-License-Identifier: MIT
// The window's title, from the program's file name.
#include <gtest/gtest.h>

#include <utility>

#include "platform/window_title.h"

namespace swirl {
namespace {

TEST(WindowTitle, DropsDirectoryAndExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"swirl.demo.exe", "swirl.demo"},
        {"/usr/local/bin/swirl", "swirl"},
        {"build/app/swirl.bin", "swirl"},
        {"swirl", "swirl"},
        {"./dir.with.dots/swirl", "swirl"},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(windowTitleFor(path), title) << path;
}

}  // namespace
}  // namespace swirl
