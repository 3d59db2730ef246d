# SPDX-License-Identifier: MIT
"""A PATH of a test's own: a folder of links to every program on this one, but those hidden or
replaced, so that a case sees a machine without a program, or with another in its place."""

import os
import shutil


def path_without(folder, changes):
    """FOLDER filled with links to every program on PATH, but those that `changes` maps to None
    (hidden) or to another program's name (replaced); FOLDER, to be the whole PATH."""
    for directory in os.environ.get("PATH", "").split(os.pathsep):
        if not os.path.isdir(directory):
            continue
        for name in os.listdir(directory):
            link = os.path.join(folder, name)
            if name not in changes and not os.path.lexists(link):
                os.symlink(os.path.join(directory, name), link)
    for name, replacement in changes.items():
        if replacement:
            os.symlink(shutil.which(replacement), os.path.join(folder, name))
    return folder
