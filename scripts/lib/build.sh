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
