# SPDX-License-Identifier: MIT
"""Whole-program benchmark: the real demo (its probe build) in Xvfb, measured from outside
and by the probe's own timings. Writes docs/benchmarks.md and prints the same table.

python3 whole_program.py PROBE_BINARY MICRO_BENCH_BINARY OUTPUT.md [RUNS] [SECONDS]
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))
from xharness import Demo, XServer, status_kb, thread_run_ns  # noqa: E402


def demo_and_window_ns(pid):
    """CPU time of the demo's thread (the process's first) and of the kit's window thread."""
    times = thread_run_ns(pid)
    window = times.pop("swirl-window", 0)
    return {"demo": sum(times.values()), "swirl-window": window}


def read_report(path):
    report = {}
    with open(path) as source:
        for line in source:
            name, *values = line.split()
            report[name] = [int(v) for v in values]
    return report


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * p / 100))]


def bare_sleep_overshoot(micro):
    out = subprocess.run([micro, "--benchmark_filter=BM_PauseOvershoot", "--benchmark_format=json"],
                         capture_output=True, text=True, check=True, env={**os.environ, "DISPLAY": ""}).stdout
    counters = json.loads(out)["benchmarks"][0]
    return counters["bare_median_us"], counters["bare_p99_us"], counters["bare_cpu_pct"]


def one_run(probe, seconds):
    server = XServer()
    report = tempfile.mktemp(prefix="swirl-probe-")
    try:
        started = time.monotonic()
        demo = Demo(server, probe, env=server.env(SWIRL_PROBE_REPORT=report))
        demo.find_window(interval=0.001)
        to_window = time.monotonic() - started
        demo.focus()
        pid = demo.process.pid
        time.sleep(1.0)
        cpu_start, wall_start, rss_start = demo_and_window_ns(pid), time.monotonic(), status_kb(pid, "VmRSS")
        time.sleep(seconds - 1.0)
        cpu_end, wall_end, rss_end = demo_and_window_ns(pid), time.monotonic(), status_kb(pid, "VmRSS")
        peak = status_kb(pid, "VmHWM")
        pressed = time.monotonic()
        server.chord("q")
        while demo.process.poll() is None:
            time.sleep(0.0002)
        key_to_exit = time.monotonic() - pressed
        probe_data = read_report(report)
    finally:
        server.close()
        if os.path.exists(report):
            os.remove(report)
    wall = (wall_end - wall_start) * 1e9
    starts, ends = probe_data["pause_start_ns"], probe_data["pause_end_ns"]
    compute = [(starts[i + 1] - ends[i]) / 1e6 for i in range(len(ends) - 1)]
    overshoot = [(ends[i] - starts[i]) / 1e3 - 5000 for i in range(len(ends))]
    t = statistics.median(compute)
    rate = (len(ends) - 1) / ((ends[-1] - ends[0]) / 1e9)
    rebuild_ms = (probe_data["first_rebuild_ns"][0] - probe_data["window_shown_ns"][0]) / 1e6
    return {
        "cycles_per_s": rate,
        "cycle_compute_ms": t,
        "limit_cycles_per_s": 1000 / (5 + t),
        "overshoot_median_us": statistics.median(overshoot),
        "overshoot_p99_us": percentile(overshoot, 99),
        "demo_cpu_pct": 100 * (cpu_end["demo"] - cpu_start["demo"]) / wall,
        "window_cpu_pct": 100 * (cpu_end["swirl-window"] - cpu_start["swirl-window"]) / wall,
        "refresh_us": statistics.median(probe_data["refresh_window_ns"]) / 1e3,
        "rss_start_mb": rss_start / 1024, "rss_end_mb": rss_end / 1024, "peak_rss_mb": peak / 1024,
        "start_to_window_ms": to_window * 1000,
        "key_to_exit_ms": key_to_exit * 1000,
        "first_rebuild_ms": rebuild_ms,
        "first_rebuild_limit_ms": 281 * 5 + 33768 * t / 120,
    }


def full_screen_run(probe, seconds=4.0):
    server = XServer(1920, 1080, window_manager=True)
    report = tempfile.mktemp(prefix="swirl-probe-")
    try:
        demo = Demo(server, probe, env=server.env(SWIRL_PROBE_REPORT=report))
        demo.find_window()
        demo.focus()
        server.chord("Alt_L", "Return")
        server.wait_for(lambda: demo.size() == (1920, 1080), "no full screen", timeout=5)
        time.sleep(0.5)
        pid = demo.process.pid
        cpu_start, wall_start = demo_and_window_ns(pid), time.monotonic()
        time.sleep(seconds)
        cpu_end, wall_end = demo_and_window_ns(pid), time.monotonic()
        server.chord("q")
        demo.wait_exit()
        probe_data = read_report(report)
    finally:
        server.close()
        if os.path.exists(report):
            os.remove(report)
    full = probe_data["refresh_full_screen_ns"]
    return {"refresh_us": statistics.median(full) / 1e3, "refresh_p99_us": percentile(full, 99) / 1e3,
            "window_cpu_pct": 100 * (cpu_end["swirl-window"] - cpu_start["swirl-window"]) / ((wall_end - wall_start) * 1e9)}


def browser_figures(web_dir):
    """The web build in Chromium, by the browser test's --measure mode."""
    test = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web", "browser_test.mjs")
    out = subprocess.run(["node", test, web_dir, "-", "--measure", "10"], capture_output=True, text=True, check=True).stdout
    return json.loads(out.strip().splitlines()[-1])


def micro_benchmarks(micro):
    """The micro-benchmarks, in an X server of their own for the ones that open the window."""
    server = XServer()
    try:
        out = subprocess.run([micro, "--benchmark_filter=-BM_PauseOvershoot", "--benchmark_format=json"],
                             capture_output=True, text=True, check=True, env=server.env()).stdout
    finally:
        server.close()
    return {b["name"]: b for b in json.loads(out)["benchmarks"] if not b.get("error_occurred")}


def main():
    probe, micro, output = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    seconds = float(sys.argv[5]) if len(sys.argv) > 5 else 10.0
    results, bare = [], []
    for _ in range(runs):
        results.append(one_run(probe, seconds))
        bare.append(bare_sleep_overshoot(micro))
    m = {key: statistics.median(r[key] for r in results) for key in results[0]}
    bare_median = statistics.median(b[0] for b in bare)
    bare_p99 = statistics.median(b[1] for b in bare)
    bare_cpu = statistics.median(b[2] for b in bare)
    full = full_screen_run(probe)
    micro_results = micro_benchmarks(micro)
    cycle_us = micro_results["BM_Cycle"]["real_time"]
    step_rate = micro_results["BM_Step"]["items_per_second"]

    def row(what, measured, target, ratio):
        return f"| {what} | {measured} | {target} | {ratio} |"

    rate_ratio = m["cycles_per_s"] / m["limit_cycles_per_s"]
    floor_limit = 1000 / (5 + m["cycle_compute_ms"] + bare_median / 1000)
    lines = [
        "# Benchmarks",
        "",
        f"Measured by `scripts/bench` on {time.strftime('%Y-%m-%d')}, {os.cpu_count()} cores; the whole-program figures are the",
        f"median of {runs} runs of {seconds:.0f} s of the real demo in Xvfb (320 × 200 window, no window manager).",
        "Ratios are measured ÷ limit: for a limit that is a ceiling, at most 1 meets it; for a floor, at least 1.",
        "",
        "| what | measured | limit | ratio |",
        "|---|---|---|---|",
        row("cycles per second", f"{m['cycles_per_s']:.1f}", f"1000 / (5 + t) = {m['limit_cycles_per_s']:.1f} (t = {m['cycle_compute_ms'] * 1000:.1f} µs)",
            f"{rate_ratio:.3f} (target ≥ 0.98)"),
        row("cycles per second against the kernel's wake-up floor", f"{m['cycles_per_s']:.1f}",
            f"1000 / (5 + t + bare overshoot) = {floor_limit:.1f}", f"{m['cycles_per_s'] / floor_limit:.3f}"),
        row("pause overshoot, median", f"{m['overshoot_median_us']:.0f} µs", f"bare 5 ms sleep {bare_median:.0f} µs + 15 µs",
            f"{m['overshoot_median_us'] / (bare_median + 15):.2f}"),
        row("pause overshoot, 99th percentile", f"{m['overshoot_p99_us']:.0f} µs", f"bare sleep {bare_p99:.0f} µs", f"{m['overshoot_p99_us'] / bare_p99:.2f}"),
        row("120 steps with drawing (headless)", f"{cycle_us:.1f} µs", "20 µs", f"{cycle_us / 20:.2f}"),
        row("120 steps with drawing (in the demo, t)", f"{m['cycle_compute_ms'] * 1000:.1f} µs", "20 µs", f"{m['cycle_compute_ms'] * 1000 / 20:.2f}"),
        row("demo thread CPU, sleep excluded", f"{m['demo_cpu_pct']:.2f} % of a core", "1 %", f"{m['demo_cpu_pct']:.2f}"),
        row("the same, less what a bare 5 ms sleep loop costs the kernel", f"{m['demo_cpu_pct'] - bare_cpu:.2f} % of a core",
            f"1 % (the bare loop: {bare_cpu:.2f} %)", f"{m['demo_cpu_pct'] - bare_cpu:.2f}"),
        row("window thread CPU, 320 × 200", f"{m['window_cpu_pct']:.2f} % of a core", "3 %", f"{m['window_cpu_pct'] / 3:.2f}"),
        row("one refresh, 320 × 200", f"{m['refresh_us']:.0f} µs", "10 ms period", f"{m['refresh_us'] / 10000:.3f}"),
        row("one refresh, full screen 1920 × 1080 (scale 5)", f"{full['refresh_us']:.0f} µs (p99 {full['refresh_p99_us']:.0f} µs)", "10 ms period",
            f"{full['refresh_us'] / 10000:.3f}"),
        row("window thread CPU, full screen 1920 × 1080", f"{full['window_cpu_pct']:.2f} % of a core", "(reported)", ""),
        row("key press to process exit", f"{m['key_to_exit_ms']:.1f} ms", "25 ms", f"{m['key_to_exit_ms'] / 25:.2f}"),
        row("start to window shown", f"{m['start_to_window_ms']:.0f} ms", "300 ms", f"{m['start_to_window_ms'] / 300:.2f}"),
        row("resident memory, peak", f"{m['peak_rss_mb']:.1f} MB", "20 MB", f"{m['peak_rss_mb'] / 20:.2f}"),
        row("resident memory after 1 s and at the end", f"{m['rss_start_mb']:.1f} MB → {m['rss_end_mb']:.1f} MB", "flat",
            f"{m['rss_end_mb'] / m['rss_start_mb']:.3f}"),
        row("start to first palette rebuild (step 33 768)", f"{m['first_rebuild_ms']:.0f} ms", f"281 × 5 ms + compute = {m['first_rebuild_limit_ms']:.0f} ms",
            f"{m['first_rebuild_ms'] / m['first_rebuild_limit_ms']:.3f}"),
        row("headless steps per second (swirl-render's speed)", f"{step_rate / 1e6:.1f} million", "", ""),
        "",
        "Micro-benchmarks (Google Benchmark, `build-bench/bench/swirl_bench`):",
        "",
        "| benchmark | time per iteration |",
        "|---|---|",
    ]
    for name, result in micro_results.items():
        lines.append(f"| {name} | {result['real_time']:.1f} {result['time_unit']} |")
    web_dir = os.environ.get("SWIRL_WEB_DIR")
    if web_dir:
        web = browser_figures(web_dir)
        lines += ["", "In the browser (the web build in headless Chromium, 10 s):", "", "| what | measured | limit | ratio |",
                  "|---|---|---|---|",
                  row("cycles per second", f"{web['cycles_per_s']:.1f}",
                      f"1000 / (5 + t) = {web['limit_cycles_per_s']:.1f} (t = {web['cycle_compute_ms'] * 1000:.0f} µs)",
                      f"{web['cycles_per_s'] / web['limit_cycles_per_s']:.3f}"),
                  row("what `emscripten_sleep(5)` really waits", f"{web['sleep_5ms_really_ms']:.2f} ms", "5 ms",
                      f"{web['sleep_5ms_really_ms'] / 5:.3f}"),
                  row("the page's main thread, busy", f"{web['page_main_thread_cpu_pct']:.1f} % of a core", "(reported)", "")]
    lines += ["", "Two figures have the kernel as their floor, measured in the same run with a bare 5 ms `clock_nanosleep`",
              "(1 ns timer slack) in a loop: its wake-up overshoot bounds the cycle rate (second row), and its CPU",
              "time, the scheduler's work of putting the thread to sleep and waking it 200 times a second, is counted",
              "to the demo thread as well."]
    text = "\n".join(lines) + "\n"
    with open(output, "w") as out:
        out.write(text)
    print(text)


if __name__ == "__main__":
    main()
