# SPDX-License-Identifier: MIT
"""Mounts of a case's own: the case's process moves into a mount namespace of its own, whose
mounts no other process sees and which goes with the case, and mounts there what it needs, such
as a copy-on-write view of a folder that stays as it is (an overlay)."""

import ctypes
import os
import subprocess

CLONE_NEWNS = 0x00020000
MS_REC, MS_PRIVATE = 0x4000, 0x40000


def private_mount_namespace():
    """Moves this process (and what it starts from here on) into a mount namespace of its own,
    whose mounts stay in it. False where the system does not allow it (no root, say)."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWNS) != 0:
        return False
    # Mounts made from here on reach no other namespace, nor the machine's own. Where that cannot
    # be had (a chroot whose / is no mount point), no mount is made at all.
    return libc.mount(b"none", b"/", None, MS_REC | MS_PRIVATE, None) == 0


def overlay(lower, folder, target, on_tmpfs=False):
    """`target` shows `lower`, which stays as it is; what is written there goes into FOLDER/upper
    (on a tmpfs of its own when on_tmpfs). Needs private_mount_namespace() first. The error's
    text when it cannot be mounted, or None."""
    if on_tmpfs:
        run = subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=0700", "swirl-writes", folder], capture_output=True,
                             text=True)
        if run.returncode != 0:
            return run.stderr.strip()
    upper, work = os.path.join(folder, "upper"), os.path.join(folder, "work")
    os.makedirs(upper, exist_ok=True)
    os.makedirs(work, exist_ok=True)
    os.makedirs(target, exist_ok=True)
    run = subprocess.run(["mount", "-t", "overlay", "-o", f"lowerdir={lower},upperdir={upper},workdir={work}", "swirl-overlay",
                          target], capture_output=True, text=True)
    return run.stderr.strip() or f"status {run.returncode}" if run.returncode != 0 else None
