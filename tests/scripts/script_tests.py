# SPDX-License-Identifier: MIT
"""The scripts as tools: --help says the script's usage and does nothing else, a machine without
root or sudo is told the apt-get line to run as root, and a port that is taken names the way to
another. python3 script_tests.py SOURCE_DIR CASE

Each case runs the real scripts with a PATH whose first folder holds stand-ins of the programs
they would run (apt-get, sudo, cmake, ...): a stand-in writes its name and arguments to a log,
which says what a script did.
"""

import contextlib
import os
import socket
import subprocess
import sys
import tempfile

from harness.cases import Cases
from harness.programs_on_path import path_without
from harness.xharness import PROMPTLY, check, labelled

SOURCE = None
script_test = Cases()

# What a script would run to install, configure, build or serve: none may run for --help.
ACTIONS = ["apt-get", "sudo", "cmake", "ctest", "cpack", "emcmake", "npm", "shellcheck", "lintian", "python3", "make",
           "x86_64-w64-mingw32-strip", "zip", "dpkg-buildflags"]


class StandIns:
    """A folder of stand-ins, first on PATH: each logs its call and succeeds; `answers` gives
    some a fixed output instead (id -u, dpkg-query)."""

    def __init__(self, folder, answers=None, hidden=()):
        self.folder, self.log = os.path.join(folder, "bin"), os.path.join(folder, "calls.log")
        os.makedirs(self.folder)
        os.makedirs(os.path.join(folder, "rest"))
        self.rest = path_without(os.path.join(folder, "rest"), dict.fromkeys(hidden))
        self.hidden = hidden
        for name in ACTIONS:
            self.write(name, f'echo "{name} $*" >> {self.log}\n')
        for name, output in (answers or {}).items():
            self.write(name, f"printf '%s' '{output}'\n")

    def write(self, name, body):
        if name in self.hidden:
            return
        path = os.path.join(self.folder, name)
        with open(path, "w") as out:
            out.write("#!/bin/sh\n" + body)
        os.chmod(path, 0o755)

    def env(self):
        """PATH: the stand-ins, then this machine's programs but the hidden ones."""
        return {**os.environ, "PATH": os.pathsep.join([self.folder, self.rest])}

    def calls(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as log:
            return log.read().splitlines()


def run_script(name, args, env):
    return subprocess.run([os.path.join(SOURCE, "scripts", name), *args], env=env, capture_output=True, text=True,
                          timeout=PROMPTLY * 3, cwd=tempfile.gettempdir())


def opening_comment(name):
    """The script's own usage: its opening comment, after the #! and licence lines."""
    lines = []
    with open(os.path.join(SOURCE, "scripts", name)) as source:
        for line in source.read().splitlines()[1:]:
            if "SPDX-License-Identifier" in line:
                continue
            if not line.startswith("#"):
                break
            lines.append(line[2:] if line.startswith("# ") else line[1:])
    return "\n".join(lines) + "\n"


def scripts():
    folder = os.path.join(SOURCE, "scripts")
    return sorted(name for name in os.listdir(folder) if os.path.isfile(os.path.join(folder, name)))


@script_test()
def case_help_prints_usage_and_does_nothing_else(folder):
    for name in scripts():
        for word in ("--help", "-h"):
            stand_ins = StandIns(os.path.join(folder, f"{name}{word}"))
            with labelled(f"scripts/{name} {word}"):
                result = run_script(name, [word], stand_ins.env())
                check(result.returncode == 0, f"status {result.returncode}: {result.stderr}")
                check(result.stdout == opening_comment(name), f"printed {result.stdout[:300]!r}")
                check("Usage: " in result.stdout or "usage: " in result.stdout, "the usage names no command line")
                check(not stand_ins.calls(), f"it ran {stand_ins.calls()}")


@script_test()
def case_without_root_or_sudo_says_the_line_to_run_as_root(folder):
    # Not root (id -u says 1000), no sudo anywhere on PATH, and no package installed.
    stand_ins = StandIns(folder, answers={"id": "1000", "dpkg-query": ""}, hidden=("sudo",))
    for name in ("run", "pictures"):
        with labelled(f"scripts/{name}"):
            result = run_script(name, [], stand_ins.env())
            check(result.returncode == 1, f"status {result.returncode}: {result.stderr}")
            lines = result.stderr.splitlines()
            check("As root, run:" in lines, f"said {result.stderr!r}")
            command = lines[lines.index("As root, run:") + 1].strip()
            check(command.startswith("apt-get update && apt-get install -y --no-install-recommends build-essential cmake "),
                  f"the line to run: {command!r}")
            check("libsdl2-dev" in command.split(), f"the line to run: {command!r}")
            check(not stand_ins.calls(), f"it ran {stand_ins.calls()}")


@script_test()
def case_a_taken_port_names_the_way_to_another(folder):
    taken = socket.socket()
    try:
        taken.bind(("127.0.0.1", 0))
        taken.listen(1)
        port = taken.getsockname()[1]
        result = subprocess.run([sys.executable, os.path.join(SOURCE, "scripts", "lib", "serve_page.py"), folder, str(port)],
                                capture_output=True, text=True, timeout=PROMPTLY)
    finally:
        taken.close()
    check(result.returncode == 1, f"status {result.returncode}")
    check(result.stderr.count("\n") == 1 and f"127.0.0.1:{port}" in result.stderr and "scripts/web PORT" in result.stderr,
          f"said {result.stderr!r}")


@contextlib.contextmanager
def source_and_folder(arguments, _options):
    """SOURCE_DIR: the source tree whose scripts to run; each case gets a folder of its own."""
    global SOURCE
    SOURCE = os.path.abspath(arguments[0])
    with tempfile.TemporaryDirectory() as folder:
        yield (folder,)


if __name__ == "__main__":
    sys.exit(script_test.main("SOURCE_DIR CASE", source_and_folder))
