# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The package lists below are for the scripts that source this file.
# shellcheck disable=SC2034
# Installs the Debian packages named that are not installed yet: one apt-get update, then
# one apt-get install. Uses sudo when not run as root; with neither, says the line to run as
# root and ends the script with status 1.
ensure_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "$(basename "$0"): these Debian packages are missing, and without sudo they cannot be installed from here." >&2
      echo "As root, run:" >&2
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building the demo and swirl-render needs (the Wayland backend: libwayland-dev, libxkbcommon-dev,
# libdecor-0-dev and the protocols' XML in wayland-protocols).
BUILD_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libx11-dev libwayland-dev libxkbcommon-dev libdecor-0-dev
  wayland-protocols libpng-dev libgif-dev libcli11-dev)

# What cross-building the demo for Windows needs: the mingw-w64 compilers, what fetches and
# unpacks Debian's SDL2 source package, and what packs the zip and makes the installer.
WINDOWS_BUILD_PACKAGES=(cmake make g++-mingw-w64-x86-64 dpkg-dev debian-archive-keyring zip nsis)
