#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""swirl-render's speed with its progress line on a terminal and without it (stderr a pipe).

Usage: render_progress.py SWIRL_RENDER [STEPS] [RUNS] [BASELINE_SWIRL_RENDER]

Each run renders STEPS steps into a temporary folder; the runs of each kind alternate, and the
median of each kind is reported in million steps per second, with the ratio of the two.
A BASELINE build (another swirl-render) is measured the same way, without a terminal.
"""
import os
import pty
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def drain(descriptor):
    try:
        while os.read(descriptor, 65536):
            pass
    except OSError:
        pass  # the terminal is closed once the program ends


def timed_run(render, steps, folder, on_terminal):
    command = [render, "--steps", str(steps), "-o", os.path.join(folder, "p.png")]
    if not on_terminal:
        started = time.perf_counter()
        subprocess.run(command, check=True, stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)
        return time.perf_counter() - started
    controller, terminal = pty.openpty()
    reader = threading.Thread(target=drain, args=(controller,))
    reader.start()
    started = time.perf_counter()
    subprocess.run(command, check=True, stdin=subprocess.DEVNULL, stderr=terminal)
    seconds = time.perf_counter() - started
    os.close(terminal)
    reader.join()
    os.close(controller)
    return seconds


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    render = sys.argv[1]
    steps = int(sys.argv[2]) if len(sys.argv) > 2 else 250_000_000
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    baseline = sys.argv[4] if len(sys.argv) > 4 else None
    kinds = {"with the progress line (stderr a terminal)": (render, True),
             "without it (stderr a pipe)": (render, False)}
    if baseline:
        kinds["baseline build, stderr a pipe"] = (baseline, False)
    rates = {kind: [] for kind in kinds}
    with tempfile.TemporaryDirectory() as folder:
        for _ in range(runs):
            for kind, (program, on_terminal) in kinds.items():
                rates[kind].append(steps / timed_run(program, steps, folder, on_terminal) / 1e6)
    medians = {kind: statistics.median(values) for kind, values in rates.items()}
    print(f"swirl-render, {steps} steps, median of {runs} runs each")
    print("| run | million steps/s | ratio to no progress line |")
    print("|---|---|---|")
    plain = medians["without it (stderr a pipe)"]
    for kind, rate in medians.items():
        print(f"| {kind} | {rate:.2f} | {rate / plain:.3f} |")


if __name__ == "__main__":
    main()
