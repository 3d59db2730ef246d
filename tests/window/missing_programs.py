# SPDX-License-Identifier: MIT
"""Window cases on a machine without a program they need, or with one that fails: each ends
with the status it should and leaves no process behind.

    python3 missing_programs.py SWIRL KIT_THREADS_TEST

Each row runs one case with a PATH that lacks a program (or has one that fails at once), in a
PID namespace of its own: what is left in it once the case has ended was left by the case. The
namespace goes with the row, and everything in it.
"""

import os
import shutil
import subprocess
import sys
import tempfile

from harness.cases import SKIPPED, cannot_run
from harness.own_pid_namespace import command_in_namespace, outcome, pid_namespace
from harness.programs_on_path import path_without

HERE = os.path.dirname(os.path.abspath(__file__))
FAILED = 1
# What is hidden or broken, the command (swirl or the kit test get their paths), CI, the status,
# and what the row needs on this machine to mean anything (a row without it is skipped).
ROWS = [
    ("no openbox", {"openbox": None}, ["window_tests.py", "SWIRL", "signals_end_it"], False, SKIPPED, ()),
    ("no openbox, under CI", {"openbox": None}, ["window_tests.py", "SWIRL", "signals_end_it"], True, FAILED, ()),
    ("no Xvfb", {"Xvfb": None}, ["window_tests.py", "SWIRL", "first_picture"], False, SKIPPED, ()),
    ("no Xvfb, the kit test", {"Xvfb": None}, ["../harness/with_xvfb.py", "KIT_THREADS_TEST"], False, SKIPPED, ()),
    # Only an Xvfb that starts gets as far as the window manager.
    ("an openbox that fails", {"openbox": "false"}, ["window_tests.py", "SWIRL", "signals_end_it"], False, FAILED,
     (("Xvfb", "xvfb"),)),
]

def main():
    swirl, kit_test = sys.argv[1], sys.argv[2]
    namespace = pid_namespace()
    if namespace is None:
        return cannot_run("missing_programs", "cannot make a PID namespace here")
    failures, skipped = [], []
    for what, changes, command, ci, expected, needs in ROWS:
        missing = [f"{name} (Debian: {package})" for name, package in needs if shutil.which(name) is None]
        if missing:
            print(f"{what}: skipped, it needs {', '.join(missing)}")
            skipped.append(f"{what} needs {', '.join(missing)}")
            continue
        with tempfile.TemporaryDirectory() as folder:
            env = {k: v for k, v in os.environ.items() if k != "CI"}
            env["PATH"] = path_without(folder, changes)
            if ci:
                env["CI"] = "true"
            script, *arguments = command
            arguments = [swirl if a == "SWIRL" else kit_test if a == "KIT_THREADS_TEST" else a for a in arguments]
            run = subprocess.run(command_in_namespace(namespace, [sys.executable, os.path.join(HERE, script), *arguments]),
                                 env=env, capture_output=True, text=True, timeout=60)
        status, left = outcome(run.stdout)
        print(f"{what}: status {status}, left: {left or 'nothing'}")
        if status != str(expected):
            failures.append(f"{what}: status {status}, not {expected}: {run.stdout[-500:]} {run.stderr[-500:]}")
        if left:
            failures.append(f"{what}: left behind {left}")
    for failure in failures:
        print("FAILED", failure)
    if failures:
        return 1
    return cannot_run("missing_programs", "; ".join(skipped)) if skipped else 0


if __name__ == "__main__":
    sys.exit(main())
