# SPDX-License-Identifier: MIT
"""What each way to the screen costs on a Wayland compositor: the real demo on a headless sway
(pixman renderer, no GPU: Mesa's llvmpipe draws any GL), natively through each renderer SDL 2
offers there, and through the compositor's XWayland with SDL's X11 framebuffer; in the window
and in full screen (1280 × 800). CPU of the window thread and of the whole process, as a share
of one core, and as a ratio to XWayland's.

PYTHONPATH=tests:tests/wayland python3 wayland_cost.py SWIRL_BINARY [SECONDS]
"""

import os
import sys
import time

from compositor import Compositor, Demo
from harness.xharness import thread_run_ns

# (name, through XWayland, environment): SDL_FRAMEBUFFER_ACCELERATION names the renderer SDL
# puts behind the window surface; LP_NUM_THREADS=0 has llvmpipe draw on the calling thread.
WAYS = [
    ("XWayland, X11 framebuffer", True, {}),
    ("Wayland, opengles2, llvmpipe on as many threads as cores", False, {"LP_NUM_THREADS": ""}),
    ("Wayland, opengl, llvmpipe on as many threads as cores", False, {"SDL_FRAMEBUFFER_ACCELERATION": "opengl", "LP_NUM_THREADS": ""}),
    ("Wayland, opengles2, llvmpipe on the window thread (the default)", False, {}),
    ("Wayland, opengl, llvmpipe on the window thread", False, {"SDL_FRAMEBUFFER_ACCELERATION": "opengl", "LP_NUM_THREADS": "0"}),
]


def cpu(pid):
    times = thread_run_ns(pid)
    return times.get("swirl-window", 0), sum(times.values()), len(os.listdir(f"/proc/{pid}/task"))


def compositor_ns(compositor):
    """sway's CPU and its children's (XWayland): what the picture costs on the other side."""
    total, pids = 0, [compositor.sway.pid]
    while pids:
        pid = pids.pop()
        try:
            total += sum(thread_run_ns(pid).values())
            for tid in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{tid}/children") as children:
                    pids += [int(child) for child in children.read().split()]
        except FileNotFoundError:
            pass
    return total


def measure(binary, x11, env, full_screen, seconds):
    compositor = Compositor(xwayland=x11)
    try:
        extra = dict(env, DISPLAY=compositor.x_display) if x11 else env
        demo = Demo(compositor, binary, env=compositor.env(**extra))
        demo.window()
        if full_screen:
            compositor.message('[title="swirl"] fullscreen enable')
        time.sleep(1.5)  # past start-up and the switch
        pid = demo.process.pid
        window_start, all_start, _ = cpu(pid)
        server_start, wall_start = compositor_ns(compositor), time.monotonic()
        time.sleep(seconds)
        window_end, all_end, threads = cpu(pid)
        server_end, wall = compositor_ns(compositor), (time.monotonic() - wall_start) * 1e9
        return (100 * (window_end - window_start) / wall, 100 * (all_end - all_start) / wall, threads,
                100 * (server_end - server_start) / wall)
    finally:
        compositor.close()


def main():
    binary = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 5.0
    rows = []
    for name, x11, env in WAYS:
        for full_screen in (False, True):
            rows.append((name, "full screen" if full_screen else "window", *measure(binary, x11, env, full_screen, seconds)))
    base = {place: (window, process, server) for name, place, window, process, _, server in rows if name == WAYS[0][0]}
    print("CPU as % of one core; ratios to the XWayland row of the same place.\n")
    print("| way to the screen | where | window thread | demo process | its threads | compositor + XWayland "
          "| window thread ÷ XWayland's | process ÷ XWayland's | process + compositor ÷ XWayland's |")
    print("|---|---|---|---|---|---|---|---|---|")
    for name, place, window, process, threads, server in rows:
        bw, bp, bs = base[place]
        print(f"| {name} | {place} | {window:.1f} | {process:.1f} | {threads} | {server:.1f} | {window / bw:.1f} "
              f"| {process / bp:.1f} | {(process + server) / (bp + bs):.1f} |")


if __name__ == "__main__":
    main()
