// SPDX-License-Identifier: MIT
// swirl-render: the demo's picture after a given number of steps, as a PNG file or an animation.

#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "tools/render.h"
#include "tools/stop_cleanup.h"

int main(int argc, char** argv) {
    swirl::removeUnfinishedFileOnSignals();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return swirl::runRender(args, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}
