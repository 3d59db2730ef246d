# SPDX-License-Identifier: MIT
"""What each way to the screen costs on a Wayland compositor: the real demo on a headless sway
(pixman renderer, no GPU), natively through swirl's own Wayland backend (wl_shm buffers, scaled by
the demo, or by the compositor's viewport), through SDL 2's Wayland driver (OpenGL ES through
Mesa's llvmpipe), and through the compositor's XWayland with SDL's X11 framebuffer; in the window
(on a 1920 × 1080 output) and in full screen at 1280 × 800, 1920 × 1080 and 3840 × 2160. CPU of
the demo, of sway and of XWayland as shares of one core, and the demo's resident memory; medians
of ROUNDS rounds, every way measured in each round, side by side.

PYTHONPATH=tests:tests/wayland python3 wayland_cost.py SWIRL_BINARY [SECONDS [ROUNDS]]

XWayland is not sway's child: wlroots forks it twice, so that it is orphaned at once. This script
makes itself the subreaper of what it starts, so that the orphan becomes its child and is found
by lineage, never by name.
"""

import ctypes
import os
import statistics
import sys
import time

from compositor import Compositor, Demo
from harness.xharness import status_kb, thread_run_ns

PR_SET_CHILD_SUBREAPER = 36

# (name, through XWayland, environment)
WAYS = [
    ("XWayland, X11 framebuffer", True, {}),
    ("native, scaled by the demo (the default)", False, {}),
    ("native, scaled by the compositor's viewport", False, {"SWIRL_WAYLAND_SCALING": "compositor"}),
    ("SDL 2's Wayland driver (SWIRL_WAYLAND=sdl)", False, {"SWIRL_WAYLAND": "sdl"}),
]
# (where, output size, full screen)
PLACES = [
    ("window", (1920, 1080), False),
    ("full screen 1280 × 800", (1280, 800), True),
    ("full screen 1920 × 1080", (1920, 1080), True),
    ("full screen 3840 × 2160", (3840, 2160), True),
]


def descendants(pid):
    """pid and every process below it, by the kernel's lists of children."""
    found, pending = [], [pid]
    while pending:
        one = pending.pop()
        found.append(one)
        try:
            for tid in os.listdir(f"/proc/{one}/task"):
                with open(f"/proc/{one}/task/{tid}/children") as children:
                    pending += [int(child) for child in children.read().split()]
        except FileNotFoundError:
            pass
    return found


def process_ns(pids):
    total = 0
    for pid in pids:
        try:
            total += sum(thread_run_ns(pid).values())
        except FileNotFoundError:
            pass
    return total


def xwayland_pids(compositor, demo_pid):
    """The processes this script adopted (XWayland, orphaned by wlroots), beside sway and the demo."""
    mine = set(descendants(os.getpid())) - {os.getpid()}
    return sorted(mine - set(descendants(compositor.sway.pid)) - set(descendants(demo_pid)))


def measure(binary, x11, env, size, full_screen, seconds):
    compositor = Compositor(xwayland=x11, outputs=((size, 1),))
    try:
        extra = dict(env, DISPLAY=compositor.x_display) if x11 else env
        demo = Demo(compositor, binary, env=compositor.env(**extra))
        demo.window()
        if full_screen:
            compositor.message('[title="swirl"] fullscreen enable')
        time.sleep(1.5)  # past start-up and the switch
        pid = demo.process.pid
        others = xwayland_pids(compositor, pid)
        sway = descendants(compositor.sway.pid)
        start = process_ns([pid]), process_ns(sway), process_ns(others), time.monotonic()
        time.sleep(seconds)
        end = process_ns([pid]), process_ns(sway), process_ns(others), time.monotonic()
        wall = (end[3] - start[3]) * 1e9
        client, server, xwayland = (100 * (end[i] - start[i]) / wall for i in range(3))
        return client, server, xwayland, status_kb(pid, "VmRSS") / 1024
    finally:
        compositor.close()


def main():
    binary = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 5.0
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    samples = {}
    for _ in range(rounds):
        for name, x11, env in WAYS:
            for place, size, full_screen in PLACES:
                samples.setdefault((name, place), []).append(measure(binary, x11, env, size, full_screen, seconds))
    median = {key: [statistics.median(column) for column in zip(*values)] for key, values in samples.items()}
    print(f"CPU as % of one core, medians of {rounds} rounds of {seconds:g} s; ratios to the XWayland row of the same place.\n")
    print("| way to the screen | where | demo | sway | XWayland | total | total ÷ XWayland's | demo ÷ X11 demo's "
          "| RSS MB | RSS ÷ X11 demo's |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for place, _, _ in PLACES:
        bc, bs, bx, br = median[(WAYS[0][0], place)]
        for name, _, _ in WAYS:
            client, server, xwayland, rss = median[(name, place)]
            total = client + server + xwayland
            print(f"| {name} | {place} | {client:.1f} | {server:.1f} | {xwayland:.1f} | {total:.1f} "
                  f"| {total / (bc + bs + bx):.2f} | {client / bc:.2f} | {rss:.1f} | {rss / br:.2f} |")


if __name__ == "__main__":
    main()
