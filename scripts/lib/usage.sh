# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# --help for the scripts: each prints its own usage, the comment at its top, and does nothing else.

# The opening comment of the script named (after the #! and licence lines), without its "# ".
script_usage() {
  awk 'NR == 1 && /^#!/ { next } /SPDX-License-Identifier/ { next } !/^#/ { exit } { sub(/^# ?/, ""); print }' "$1"
}

# Ends the script with its usage when its arguments (the rest) hold -h or --help.
usage_if_asked() {
  local script=$1 argument
  shift
  for argument in "$@"; do
    case $argument in
      -h | --help)
        script_usage "$script"
        exit 0
        ;;
    esac
  done
}
