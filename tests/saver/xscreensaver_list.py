# SPDX-License-Identifier: MIT
"""The names xscreensaver's settings list shows, read through the accessibility bus as a screen
reader would: python3 xscreensaver_list.py SETTINGS_PROGRAM.

Runs inside a D-Bus session of its own (dbus-run-session), on $DISPLAY with $HOME's
~/.xscreensaver; starts the settings program, prints each name of its list on a line of its own,
and ends it. Exit 1 when the list never appeared.
"""

import subprocess
import sys
import time

import pyatspi

LIST_TIMEOUT = 60


def cells(node, found):
    """The text of every table cell below node, depth first."""
    try:
        role, name, count = node.getRoleName(), node.name, node.childCount
    except Exception:  # a node gone while it was read
        return found
    if role == "table cell" and name:
        found.append(name)
    for i in range(count):
        child = node.getChildAtIndex(i)
        if child is not None:
            cells(child, found)
    return found


def main():
    settings = subprocess.Popen([sys.argv[1]], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + LIST_TIMEOUT
        last = []
        while time.monotonic() < deadline and settings.poll() is None:
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                application = desktop.getChildAtIndex(i)
                if application is None or "xscreensaver" not in (application.name or ""):
                    continue
                names = cells(application, [])
                # The list is whole once two readings agree.
                if names and names == last:
                    print("\n".join(names))
                    return 0
                last = names
            time.sleep(0.2)
        print(f"the settings' list did not appear (status {settings.poll()})", file=sys.stderr)
        return 1
    finally:
        if settings.poll() is None:
            settings.terminate()
            settings.wait(timeout=20)


if __name__ == "__main__":
    sys.exit(main())
