# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Finds a python3 that has the Xlib, PIL and numpy modules, which the window tests, the soak and the
# benchmarks drive X and read pictures with: the first python3 on PATH may be one of the user's
# own without them. The one check for it: CMake runs this file to find the tests' python3.

# Prints the path of the first python3 on PATH that can import Xlib, PIL and numpy; says what to
# install and fails when none can.
x_python() {
  local candidate candidates
  mapfile -t candidates < <(type -ap python3)
  for candidate in "${candidates[@]}"; do
    if "$candidate" -c "import Xlib, PIL, numpy" 2>/dev/null; then
      echo "$candidate"
      return 0
    fi
  done
  echo "No python3 on PATH has the Xlib, PIL and numpy modules (Debian: python3-xlib, python3-pil, python3-numpy)." >&2
  return 1
}

# Run rather than sourced (as CMake does), it prints that path.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  x_python
fi
