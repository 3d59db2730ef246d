# SPDX-License-Identifier: MIT
"""A command run as the first process of a PID namespace of its own, which says, once the command
has ended, what is still running in the namespace: whatever it is, the command left it. The
namespace goes when its first process does, and everything in it."""

import subprocess
import sys

# Run as PID 1 of the namespace: the command, then what is left besides this process.
INSIDE = """
import os, subprocess, sys
status = subprocess.run(sys.argv[1:]).returncode
left = []
for pid in os.listdir("/proc"):
    if pid.isdigit() and int(pid) != os.getpid():
        try:
            with open(f"/proc/{pid}/comm") as comm:
                left.append(f"{pid} {comm.read().strip()}")
        except OSError:
            pass  # it ended as we looked
print("status", status, flush=True)
print("left", ";".join(left), flush=True)
"""


def pid_namespace():
    """unshare's words for a PID namespace of our own: as root, or as a user mapped to root; None
    where neither is allowed."""
    for words in (["unshare"], ["unshare", "--user", "--map-root-user"]):
        words += ["--pid", "--fork", "--mount-proc", "--kill-child"]
        if subprocess.run([*words, "true"], capture_output=True).returncode == 0:
            return words
    return None


def command_in_namespace(namespace, command):
    """The words that run `command` in the namespace `namespace` gives, reporting what it left."""
    return [*namespace, sys.executable, "-c", INSIDE, *command]


def outcome(stdout):
    """(the command's status as text, what it left: "" for nothing) from what the namespace said."""
    said = dict(line.split(" ", 1) for line in stdout.splitlines() if line.startswith(("status ", "left ")))
    return said.get("status"), said.get("left", "?")
