# SPDX-License-Identifier: MIT
"""Runs a command with DISPLAY set to an Xvfb of its own, which it ends afterwards:
python3 with_xvfb.py COMMAND [ARGS...]"""

import subprocess
import sys

from harness.xharness import XServer

server = XServer()
try:
    sys.exit(subprocess.run(sys.argv[1:], env=server.env()).returncode)
finally:
    server.close()
