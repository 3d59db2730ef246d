// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

namespace swirl {

// The whole of swirl-render: 0 when every picture is written, 2 for bad input (nothing is
// written), 1 when writing fails.
int runRender(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err, bool showProgress);

}  // namespace swirl
