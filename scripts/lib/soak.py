# SPDX-License-Identifier: MIT
"""A long run of the real demo in Xvfb with a window manager, under keys that must not end it
(Shift, F10, Alt+letter, Alt+Enter) at random. Samples memory, threads and CPU each minute;
at the end, back in its window, a plain key must end it with status 0 within 25 ms.

python3 soak.py BINARY [MINUTES] [REPORT.md]
"""

import datetime
import os
import platform
import random
import subprocess
import sys
import time

from harness.xharness import Demo, XServer, check, status_kb, thread_run_ns

WINDOW = (320, 200)  # the demo's window before any full screen


def run_ns(pid):
    return sum(thread_run_ns(pid).values())


def commit():
    """The commit the demo was built from, marked when the tree had changes of its own."""
    here = os.path.dirname(os.path.abspath(__file__))
    def git(*args):
        return subprocess.run(["git", "-C", here, *args], capture_output=True, text=True).stdout.strip()
    described = git("log", "-1", "--format=%h (%cs)")
    if not described:
        return "unknown (not a git checkout)"
    if git("status", "--porcelain", "--untracked-files=no"):
        described += " with changes not yet committed"
    # A hash that outlives rebases of branches that change only scripts, tests or docs.
    code = git("log", "-1", "--format=%h", "--", ":/app", ":/pattern", ":/platform", ":/CMakeLists.txt")
    return f"{described}; the demo's code last changed in {code}"


def machine():
    model = "unknown CPU"
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return f"{model}, {os.cpu_count()} logical cores, {platform.system()} {platform.release()} {platform.machine()}"


def high_water_note(peak, rows):
    largest = max(rss for _, rss, _, _, _ in rows)
    if peak >= largest:
        return ""
    return (f" VmHWM reads below the largest sample, {largest / 1024:.1f} MB: "
            "the samples are the figure to go by.")


def main():
    binary = os.path.abspath(sys.argv[1])
    minutes = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
    report = sys.argv[3] if len(sys.argv) > 3 else None
    chooser = random.Random(20261218)
    harmless = [["Shift_L"], ["F10"], ["Alt_L", "Return"]] + [["Alt_L", c] for c in "abcdefghijklmnopqrstuvwxyz"]
    started = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    built_from = commit()  # now, while the binary still matches the checkout
    server = XServer(window_manager=True)
    screen = (server.x.screen().width_in_pixels, server.x.screen().height_in_pixels)
    rows, sent = [], 0
    try:
        demo = Demo(server, binary)
        demo.find_window()
        demo.focus()
        pid = demo.process.pid
        start = time.monotonic()
        last_sample, last_cpu = start, run_ns(pid)
        rows.append((0, status_kb(pid, "VmRSS"), len(os.listdir(f"/proc/{pid}/task")), 0.0, 0))
        while time.monotonic() - start < minutes * 60:
            server.chord(*chooser.choice(harmless))
            sent += 1
            time.sleep(chooser.uniform(0.02, 0.4))
            check(demo.running(), f"the demo ended after {sent} harmless keys: {demo.stderr()}")
            now = time.monotonic()
            if now - last_sample >= 60:
                cpu = run_ns(pid)
                rows.append((round((now - start) / 60), status_kb(pid, "VmRSS"), len(os.listdir(f"/proc/{pid}/task")),
                             100 * (cpu - last_cpu) / ((now - last_sample) * 1e9), sent))
                last_sample, last_cpu = now, cpu
        # End where it began, in the window: the memory at the end and the final key then
        # compare like with like, whichever way the random Alt+Enter left it.
        was_full_screen = "_NET_WM_STATE_FULLSCREEN" in demo.wm_state()
        if was_full_screen:
            server.chord("Alt_L", "Return")
            server.wait_for(lambda: demo.size() == WINDOW and "_NET_WM_STATE_FULLSCREEN" not in demo.wm_state(),
                            f"did not return to the window: {demo.size()}", timeout=5)
        time.sleep(1.0)
        now, cpu = time.monotonic(), run_ns(pid)
        rows.append(("end, in the window", status_kb(pid, "VmRSS"), len(os.listdir(f"/proc/{pid}/task")),
                     100 * (cpu - last_cpu) / ((now - last_sample) * 1e9), sent))
        peak = status_kb(pid, "VmHWM")
        pressed = time.monotonic()
        server.chord("q")
        while demo.process.poll() is None:
            time.sleep(0.0002)
        key_to_exit_ms = (time.monotonic() - pressed) * 1000
        status = demo.process.returncode
    finally:
        server.close()
    lines = [f"Soak: {minutes:g} minutes, {sent} keys that must not end the demo (Shift, F10, Alt+letter, Alt+Enter).", "",
             f"- started {started}", f"- commit {built_from}", f"- machine: {machine()}",
             f"- the Xvfb screen: {screen[0]}×{screen[1]}, with a window manager (openbox)", "",
             "| minute | resident memory | threads | CPU, both threads | keys sent so far |", "|---|---|---|---|---|"]
    lines += [f"| {m} | {rss / 1024:.1f} MB | {threads} | {cpu:.1f} % | {keys} |" for m, rss, threads, cpu, keys in rows]
    lines += ["", f"Peak resident memory (VmHWM) {peak / 1024:.1f} MB; memory at the start {rows[0][1] / 1024:.1f} MB and at the end "
              f"{rows[-1][1] / 1024:.1f} MB." + high_water_note(peak, rows),
              f"Before the final key the demo was {'put back in its window from full screen' if was_full_screen else 'in its window'}; "
              f"the final key ended it with status {status} after {key_to_exit_ms:.1f} ms.", "",
              "Resident memory moves between two levels because Alt+Enter switches full screen on and off: in full screen "
              f"the window's surface is the whole {screen[0]}×{screen[1]} screen at 4 bytes a pixel "
              f"({screen[0] * screen[1] * 4 / 2**20:.1f} MB) instead of the {WINDOW[0]}×{WINDOW[1]} window's "
              f"({WINDOW[0] * WINDOW[1] * 4 / 2**20:.2f} MB), and it is freed again when the window goes back. "
              "What counts is that neither level grows over the run."]
    text = "\n".join(lines) + "\n"
    print(text)
    if report:
        with open(report, "w") as out:
            out.write(text)
    check(status == 0, f"exit status {status}")
    check(key_to_exit_ms <= 25, f"the final key took {key_to_exit_ms:.1f} ms")
    check(rows[-1][1] <= rows[0][1] * 1.1 + 1024, "memory grew")


if __name__ == "__main__":
    main()
