# SPDX-License-Identifier: MIT
"""Two probe builds of the demo (this tree's and another's, say main's) measured in one sitting,
run for run in turn so that the machine's load falls on both alike: the X11 cycle rate, a key
press to the process's exit, the window's refresh cost and the window thread's CPU, in the
window and in full screen at 1920 × 1080. Prints a table of medians and their ratios (this / other).

python3 side_by_side.py THIS_PROBE OTHER_PROBE [RUNS] [SECONDS]
"""

import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from whole_program import full_screen_run, one_run  # noqa: E402

FIGURES = (  # (what, key, unit, source)
    ("cycles per second", "cycles_per_s", "", "window"),
    ("key press to process exit", "key_to_exit_ms", "ms", "window"),
    ("refresh in the window (median)", "refresh_us", "µs", "window"),
    ("window thread CPU in the window", "window_cpu_pct", "%", "window"),
    ("refresh in full screen 1920 × 1080 (median)", "refresh_us", "µs", "full"),
    ("refresh in full screen, p99", "refresh_p99_us", "µs", "full"),
    ("window thread CPU in full screen", "window_cpu_pct", "%", "full"),
)


def main():
    this, other = sys.argv[1:3]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 8.0
    results = {this: {"window": [], "full": []}, other: {"window": [], "full": []}}
    for _ in range(runs):
        for probe in (this, other) if _ % 2 == 0 else (other, this):
            results[probe]["window"].append(one_run(probe, seconds))
            results[probe]["full"].append(full_screen_run(probe, 1920, 1080, "damage", seconds=seconds / 2))
    print(f"{runs} runs each, in turn; medians of the runs, and in brackets their lowest and highest\n")
    print("| figure | this | other | this / other |")
    print("|---|---|---|---|")
    for what, key, unit, source in FIGURES:
        a, b = ([r[key] for r in results[probe][source]] for probe in (this, other))
        spread = lambda values: f"{statistics.median(values):.2f} {unit} ({min(values):.2f}–{max(values):.2f})"
        ratio = statistics.median(a) / statistics.median(b) if statistics.median(b) else float("nan")
        print(f"| {what} | {spread(a)} | {spread(b)} | {ratio:.3f} |")

if __name__ == "__main__":
    main()
