# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Finds a python3 that has the Xlib module, which the window tests and the soak drive X with:
# the first python3 on PATH may be one of the user's own without it.

# Prints the path of the first python3 on PATH that can import Xlib; says what to install
# and fails when none can.
x_python() {
  local candidate candidates
  mapfile -t candidates < <(type -ap python3)
  for candidate in "${candidates[@]}"; do
    if "$candidate" -c "import Xlib" 2>/dev/null; then
      echo "$candidate"
      return 0
    fi
  done
  echo "No python3 on PATH has the Xlib module (Debian: python3-xlib)." >&2
  return 1
}
