# SPDX-License-Identifier: MIT
"""A long run of the real demo in Xvfb with a window manager, under keys that must not end it
(Shift, F10, Alt+letter, Alt+Enter) at random. Samples memory, threads and CPU each minute;
at the end a plain key must end it with status 0 within 25 ms.

python3 soak.py BINARY [MINUTES] [REPORT.md]
"""

import os
import random
import sys
import time

from xharness import Demo, XServer, check, status_kb, thread_run_ns


def run_ns(pid):
    return sum(thread_run_ns(pid).values())


def main():
    binary = os.path.abspath(sys.argv[1])
    minutes = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
    report = sys.argv[3] if len(sys.argv) > 3 else None
    chooser = random.Random(20261218)
    harmless = [["Shift_L"], ["F10"], ["Alt_L", "Return"]] + [["Alt_L", c] for c in "abcdefghijklmnopqrstuvwxyz"]
    server = XServer(window_manager=True)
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
             "| minute | resident memory | threads | CPU, both threads | keys sent so far |", "|---|---|---|---|---|"]
    lines += [f"| {m} | {rss / 1024:.1f} MB | {threads} | {cpu:.1f} % | {keys} |" for m, rss, threads, cpu, keys in rows]
    lines += ["", f"Peak resident memory {peak / 1024:.1f} MB; memory at the start {rows[0][1] / 1024:.1f} MB and at the end "
              f"{rows[-1][1] / 1024:.1f} MB.", f"The final key ended it with status {status} after {key_to_exit_ms:.1f} ms."]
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
