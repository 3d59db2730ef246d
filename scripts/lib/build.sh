# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The one Release build in build/ that run, pictures and soak share.
# shellcheck source=scripts/lib/packages.sh
. "$(dirname "${BASH_SOURCE[0]}")/packages.sh"

# Installs what building needs, configures build/ as Release and builds the targets named
# (every target when none is named).
build_release() {
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  ensure_packages "${BUILD_PACKAGES[@]}"
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j"$(nproc)" "${targets[@]}"
}

# The project's version as the configured build in the folder named has it (CMakeLists.txt's
# project() line, the one place it is written).
project_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}
