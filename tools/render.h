// SPDX-License-Identifier: MIT
#pragma once
// swirl-render as a function: its arguments and streams in, its exit status out.

#include <iosfwd>
#include <string_view>
#include <vector>

namespace swirl {

// The whole of swirl-render: 0 when every picture is written, 2 for bad input (nothing is
// written), 1 when writing fails, 128 + the signal when a stop signal ends it. Messages and the
// progress line go to `err`; progress only when `errIsTerminal`.
int runRender(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err, bool errIsTerminal);

}  // namespace swirl
