# SPDX-License-Identifier: MIT
"""Runs a command with DISPLAY set to an Xvfb of its own, which it ends afterwards:
python3 with_xvfb.py COMMAND [ARGS...]. Without Xvfb it cannot run: skipped (exit 77), or
under CI a failure."""

import os
import subprocess
import sys

from harness.cases import Skip, cannot_run
from harness.xharness import XServer

try:
    with XServer() as server:
        status = subprocess.run(sys.argv[1:], env=server.env()).returncode
except Skip as why:
    status = cannot_run(os.path.basename(sys.argv[1]), why)
sys.exit(status)
