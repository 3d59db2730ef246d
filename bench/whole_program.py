# SPDX-License-Identifier: MIT
"""Whole-program benchmark: the real demo (its probe build) in Xvfb, measured from outside
and by the probe's own timings. Writes docs/benchmarks.md and prints the same table.

PYTHONPATH=tests python3 whole_program.py PROBE_BINARY MICRO_BENCH_BINARY OUTPUT.md [RUNS] [SECONDS]
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

from harness.xharness import Demo, XServer, status_kb, thread_run_ns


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


def one_run(probe, seconds, way="damage"):
    server = XServer()
    report = tempfile.mktemp(prefix="swirl-probe-")
    try:
        started = time.monotonic()
        demo = Demo(server, probe, env=server.env(SWIRL_PROBE_REPORT=report, SWIRL_PROBE_REFRESH=way))
        demo.find_window(interval=0.001)
        to_window = time.monotonic() - started
        demo.focus()
        pid = demo.process.pid
        time.sleep(2.0)  # past the first palette rebuild: from then on the ramp is rebuilt 24 times a second
        cpu_start, wall_start, rss_start = demo_and_window_ns(pid), time.monotonic(), status_kb(pid, "VmRSS")
        time.sleep(max(1.0, seconds - 2.0))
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
        "pixels_per_refresh": statistics.median(probe_data["refresh_window_pixels"] or [0]),
        "rss_start_mb": rss_start / 1024, "rss_end_mb": rss_end / 1024, "peak_rss_mb": peak / 1024,
        "start_to_window_ms": to_window * 1000,
        "key_to_exit_ms": key_to_exit * 1000,
        "first_rebuild_ms": rebuild_ms,
        "first_rebuild_limit_ms": 281 * 5 + 33768 * t / 120,
    }


def full_screen_run(probe, width, height, way, seconds=5.0):
    server = XServer(width, height, window_manager=True)
    report = tempfile.mktemp(prefix="swirl-probe-")
    try:
        demo = Demo(server, probe, env=server.env(SWIRL_PROBE_REPORT=report, SWIRL_PROBE_REFRESH=way))
        demo.find_window()
        demo.focus()
        server.chord("Alt_L", "Return")
        server.wait_for(lambda: demo.size() == (width, height), "no full screen", timeout=5)
        time.sleep(2.0)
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
    full, pixels = probe_data["refresh_full_screen_ns"], probe_data["refresh_full_screen_pixels"]
    converting = probe_data["refresh_full_screen_converting_ns"]
    whole = [cost for cost, count in zip(full, pixels) if count == 320 * 200] or [0]
    whole_converting = [cost for cost, count in zip(converting, pixels) if count == 320 * 200] or [0]
    return {"refresh_us": statistics.median(full) / 1e3, "refresh_p99_us": percentile(full, 99) / 1e3,
            "converting_us": statistics.median(converting) / 1e3,
            "whole_redraw_p99_us": percentile(whole, 99) / 1e3, "whole_redraws": len(whole),
            "whole_converting_p99_us": percentile(whole_converting, 99) / 1e3,
            "window_cpu_pct": 100 * (cpu_end["swirl-window"] - cpu_start["swirl-window"]) / ((wall_end - wall_start) * 1e9)}


def window_thread_id(pid):
    for tid in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{tid}/comm") as comm:
            if comm.read().strip() == "swirl-window":
                return tid
    raise RuntimeError("no window thread")


def socket_bytes_per_s(probe, way, shared_memory, seconds=5.0):
    """Bytes the window thread writes to the X server, counted at its system calls by strace.
    Without MIT-SHM the pixels go through the socket, as they do to a display over the network
    (RANDR goes too: python-xlib cannot number its events once MIT-SHM is missing)."""
    server = XServer(extra_args=() if shared_memory else ("-extension", "MIT-SHM", "-extension", "RANDR"))
    log = tempfile.mktemp(prefix="swirl-strace-")
    try:
        demo = Demo(server, probe, env=server.env(SWIRL_PROBE_REFRESH=way))
        demo.find_window()
        demo.focus()
        time.sleep(2.0)
        tracer = subprocess.Popen(["strace", "-qq", "-e", "signal=none", "-e", "trace=write,writev,sendmsg,sendto",
                                   "-o", log, "-p", window_thread_id(demo.process.pid)], stderr=subprocess.DEVNULL)
        started = time.monotonic()
        time.sleep(seconds)
        tracer.terminate()
        tracer.wait()
        took = time.monotonic() - started
        server.chord("q")
        demo.wait_exit()
        total = 0
        with open(log) as lines:
            for line in lines:
                result = line.rsplit("=", 1)[-1].split()
                if result and result[0].isdigit():
                    total += int(result[0])
    finally:
        server.close()
        if os.path.exists(log):
            os.remove(log)
    return total / took


def browser_figures(web_dir, floor=None):
    """The web build in Chromium, by the browser test's --measure mode (with a floor's drawing)."""
    test = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web", "browser_test.mjs")
    out = subprocess.run(["node", test, web_dir, "-", "--measure", "10", *([floor] if floor else [])],
                         capture_output=True, text=True, check=True).stdout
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


def socket_bytes_apart(probe, way):
    """socket_bytes_per_s without shared memory, in a process of its own: once python-xlib has
    met a server without MIT-SHM, its event tables no longer fit any other server."""
    out = subprocess.run([sys.executable, os.path.abspath(__file__), "--socket-bytes", probe, way],
                         capture_output=True, text=True, check=True).stdout
    return float(out.split()[-1])


def median_of(results):
    return {key: statistics.median(r[key] for r in results) for key in results[0]}


def main():
    probe, micro, output = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    seconds = float(sys.argv[5]) if len(sys.argv) > 5 else 10.0
    # Each run measures the demo's refresh and the full-band refresh of before side by side.
    now_runs, before_runs, bare = [], [], []
    for _ in range(runs):
        now_runs.append(one_run(probe, seconds, "damage"))
        before_runs.append(one_run(probe, seconds, "band"))
        bare.append(bare_sleep_overshoot(micro))
    m, b = median_of(now_runs), median_of(before_runs)
    floor_one_pixel = one_run(probe, seconds, "one-pixel")
    floor_nothing = one_run(probe, seconds, "nothing")
    bare_median = statistics.median(x[0] for x in bare)
    bare_p99 = statistics.median(x[1] for x in bare)
    bare_cpu = statistics.median(x[2] for x in bare)
    socket = {way: socket_bytes_apart(probe, way) for way in ("damage", "band", "one-pixel")}
    socket_shm = {way: socket_bytes_per_s(probe, way, shared_memory=True) for way in ("damage", "band")}
    full = {(w, h, way): full_screen_run(probe, w, h, way) for w, h in ((1920, 1080), (3840, 2160))
            for way in ("damage", "band", "one-pixel")}
    micro_results = micro_benchmarks(micro)
    cycle_us = micro_results["BM_Cycle"]["real_time"]
    step_rate = micro_results["BM_Step"]["items_per_second"]

    def row(what, now, before, limit, kind, ratio, ratio_before, note=""):
        return f"| {what} | {now} | {before} | {limit} | {kind} | {ratio} | {ratio_before} | {note} |"

    def ceiling(value, limit):
        return f"{value / limit:.2f}" + ("" if value <= limit else " **misses**")

    def floor(value, limit):
        return f"{value / limit:.3f}" + ("" if value >= limit else " **misses**")

    def versus(value, before):
        return f"{value / before:.2f}" if before else ""

    rate_limit = m["limit_cycles_per_s"]
    floor_limit = 1000 / (5 + m["cycle_compute_ms"] + bare_median / 1000)
    f1, f1b, f1p = full[(1920, 1080, "damage")], full[(1920, 1080, "band")], full[(1920, 1080, "one-pixel")]
    f4, f4b, f4p = full[(3840, 2160, "damage")], full[(3840, 2160, "band")], full[(3840, 2160, "one-pixel")]
    mb = 1e6
    lines = [
        "# Benchmarks",
        "",
        f"Measured by `scripts/bench` on {time.strftime('%Y-%m-%d')}, {os.cpu_count()} cores (shared with other work). The",
        f"whole-program figures are the median of {runs} runs of {seconds:.0f} s of the real demo (its probe build) in Xvfb,",
        "a 320 × 200 window with no window manager unless a row says full screen. Each figure is measured twice in",
        "the same run: **now**, the refresh that repaints only the tiles whose colour changed, and **before**, the",
        "full-band refresh it replaced (every row between the highest and the lowest changed row, and the whole",
        "screen after a palette change), which the probe build keeps for this comparison.",
        "",
        "Kinds of limit: a *ceiling* is met when the ratio measured ÷ limit is at most 1, a *floor* when it is at",
        "least 1. Sources: *target* rows are the targets the demo is held to (issue 15 for the refresh rows; the",
        "others since the first benchmarks); *physics* rows are computed from the demo's own timing (a cycle of",
        "120 steps, t, then a 5 ms pause) or from the kernel's, measured in the same run. A row that misses its",
        "target says why in its note, with the measurement that shows the real limit.",
        "",
        "| what | now | before | limit | kind, source | now ÷ limit | now ÷ before | note |",
        "|---|---|---|---|---|---|---|---|",
        row("cycles per second", f"{m['cycles_per_s']:.1f}", f"{b['cycles_per_s']:.1f}",
            f"0.98 × 1000 / (5 + t) = {0.98 * rate_limit:.1f} (t = {m['cycle_compute_ms'] * 1000:.1f} µs)", "floor, target",
            floor(m["cycles_per_s"], 0.98 * rate_limit), versus(m["cycles_per_s"], b["cycles_per_s"]),
            "the kernel's wake-up overshoot after a 5 ms sleep is the real bound: next row"),
        row("cycles per second against the kernel's wake-up floor", f"{m['cycles_per_s']:.1f}", f"{b['cycles_per_s']:.1f}",
            f"1000 / (5 + t + bare overshoot) = {floor_limit:.1f}", "floor, physics", floor(m["cycles_per_s"], floor_limit * 0.98),
            versus(m["cycles_per_s"], b["cycles_per_s"]), "ratio to 0.98 × the limit"),
        row("pause overshoot, median", f"{m['overshoot_median_us']:.0f} µs", f"{b['overshoot_median_us']:.0f} µs",
            f"bare 5 ms sleep {bare_median:.0f} µs + 15 µs", "ceiling, physics",
            ceiling(m["overshoot_median_us"], bare_median + 15), versus(m["overshoot_median_us"], b["overshoot_median_us"])),
        row("pause overshoot, 99th percentile", f"{m['overshoot_p99_us']:.0f} µs", f"{b['overshoot_p99_us']:.0f} µs",
            f"bare sleep {bare_p99:.0f} µs", "ceiling, physics", ceiling(m["overshoot_p99_us"], bare_p99),
            versus(m["overshoot_p99_us"], b["overshoot_p99_us"]), "both are the kernel's timer; runs vary"),
        row("120 steps with drawing (headless)", f"{cycle_us:.1f} µs", "", "20 µs", "ceiling, target", ceiling(cycle_us, 20), ""),
        row("120 steps with drawing (in the demo, t)", f"{m['cycle_compute_ms'] * 1000:.1f} µs",
            f"{b['cycle_compute_ms'] * 1000:.1f} µs", "20 µs", "ceiling, target", ceiling(m["cycle_compute_ms"] * 1000, 20),
            versus(m["cycle_compute_ms"], b["cycle_compute_ms"])),
        row("demo thread CPU, sleep excluded", f"{m['demo_cpu_pct']:.2f} %", f"{b['demo_cpu_pct']:.2f} %", "1 % of a core",
            "ceiling, target", ceiling(m["demo_cpu_pct"], 1), versus(m["demo_cpu_pct"], b["demo_cpu_pct"]),
            f"the kernel's cost of 200 sleeps a second is {bare_cpu:.2f} % (bare loop): next row" if m["demo_cpu_pct"] > 1 else ""),
        row("the same, less what a bare 5 ms sleep loop costs the kernel", f"{m['demo_cpu_pct'] - bare_cpu:.2f} %",
            f"{b['demo_cpu_pct'] - bare_cpu:.2f} %", f"1 % (the bare loop: {bare_cpu:.2f} %)", "ceiling, target",
            ceiling(m["demo_cpu_pct"] - bare_cpu, 1), ""),
        row("window thread CPU, 320 × 200", f"{m['window_cpu_pct']:.2f} %", f"{b['window_cpu_pct']:.2f} %", "0.7 % of a core",
            "ceiling, target", ceiling(m["window_cpu_pct"], 0.7), versus(m["window_cpu_pct"], b["window_cpu_pct"]),
            f"floor of the thread: {floor_nothing['window_cpu_pct']:.2f} % with nothing presented, "
            f"{floor_one_pixel['window_cpu_pct']:.2f} % presenting one pixel each 10 ms (SDL waits for the X server "
            "at every present); the ramp's 24 rebuilds a second each repaint the whole picture"),
        row("pixels repainted per refresh, 320 × 200 (median)", f"{m['pixels_per_refresh']:.0f}", f"{b['pixels_per_refresh']:.0f}",
            "", "reported", "", versus(m["pixels_per_refresh"], b["pixels_per_refresh"])),
        row("one refresh, 320 × 200 (median)", f"{m['refresh_us']:.0f} µs", f"{b['refresh_us']:.0f} µs", "10 ms period",
            "ceiling, physics", ceiling(m["refresh_us"], 10000), versus(m["refresh_us"], b["refresh_us"]),
            f"one pixel: {floor_one_pixel['refresh_us']:.0f} µs, the X round trip"),
        row("bytes to the X server, 320 × 200, no shared memory (as over a network)", f"{socket['damage'] / mb:.2f} MB/s",
            f"{socket['band'] / mb:.2f} MB/s", "1 MB/s", "ceiling, target", ceiling(socket["damage"] / mb, 1),
            versus(socket["damage"], socket["band"]),
            f"24 whole-picture redraws a second after palette rebuilds are 24 × 256 000 B = 6.1 MB/s alone; "
            f"one pixel a refresh costs {socket['one-pixel'] / mb:.3f} MB/s" if socket["damage"] > mb else ""),
        row("bytes to the X server, 320 × 200, shared memory (local display)", f"{socket_shm['damage'] / 1e3:.1f} kB/s",
            f"{socket_shm['band'] / 1e3:.1f} kB/s", "1 MB/s", "ceiling, target", ceiling(socket_shm["damage"] / mb, 1),
            versus(socket_shm["damage"], socket_shm["band"])),
        row("one refresh, full screen 1920 × 1080 (scale 5), median", f"{f1['refresh_us']:.0f} µs (p99 {f1['refresh_p99_us']:.0f})",
            f"{f1b['refresh_us']:.0f} µs (p99 {f1b['refresh_p99_us']:.0f})", "300 µs", "ceiling, target",
            ceiling(f1["refresh_us"], 300), versus(f1["refresh_us"], f1b["refresh_us"]),
            f"finding and converting take {f1['converting_us']:.0f} µs of it; presenting one pixel alone takes "
            f"{f1p['refresh_us']:.0f} µs: SDL's wait for the X server, which handles each rectangle as a request" if f1["refresh_us"] > 300 else ""),
        row("window thread CPU, full screen 1920 × 1080", f"{f1['window_cpu_pct']:.2f} %", f"{f1b['window_cpu_pct']:.2f} %",
            "2 % of a core", "ceiling, target", ceiling(f1["window_cpu_pct"], 2), versus(f1["window_cpu_pct"], f1b["window_cpu_pct"]),
            f"one pixel a refresh: {f1p['window_cpu_pct']:.2f} %; {f1['whole_redraws'] / 5:.0f} whole redraws a second of "
            f"{f1['whole_redraw_p99_us']:.0f} µs (p99)" if f1["window_cpu_pct"] > 2 else ""),
        row("window thread CPU, full screen 3840 × 2160 (scale 10)", f"{f4['window_cpu_pct']:.2f} %", f"{f4b['window_cpu_pct']:.2f} %",
            "3 % of a core", "ceiling, target", ceiling(f4["window_cpu_pct"], 3), versus(f4["window_cpu_pct"], f4b["window_cpu_pct"]),
            f"one pixel a refresh: {f4p['window_cpu_pct']:.2f} %; a whole redraw writes 25.6 MB, "
            f"{f4['whole_redraws'] / 5:.0f} times a second (the memory-write floor: see BM_WriteWholeScaled10)" if f4["window_cpu_pct"] > 3 else ""),
        row("whole redraw after a palette change, 3840 × 2160, p99", f"{f4['whole_redraw_p99_us'] / 1000:.2f} ms",
            f"{f4b['whole_redraw_p99_us'] / 1000:.2f} ms", "6 ms", "ceiling, target", ceiling(f4["whole_redraw_p99_us"], 6000),
            versus(f4["whole_redraw_p99_us"], f4b["whole_redraw_p99_us"]),
            f"converting it takes {f4['whole_converting_p99_us'] / 1000:.2f} ms (p99) of that; the rest is SDL waiting for Xvfb "
            "to copy the 25.6 MB into its screen"),
        row("one refresh, full screen 3840 × 2160, median", f"{f4['refresh_us']:.0f} µs", f"{f4b['refresh_us']:.0f} µs",
            "10 ms period", "ceiling, physics", ceiling(f4["refresh_us"], 10000), versus(f4["refresh_us"], f4b["refresh_us"])),
        row("key press to process exit", f"{m['key_to_exit_ms']:.1f} ms", f"{b['key_to_exit_ms']:.1f} ms", "25 ms", "ceiling, target",
            ceiling(m["key_to_exit_ms"], 25), versus(m["key_to_exit_ms"], b["key_to_exit_ms"])),
        row("start to window shown", f"{m['start_to_window_ms']:.0f} ms", f"{b['start_to_window_ms']:.0f} ms", "300 ms",
            "ceiling, target", ceiling(m["start_to_window_ms"], 300), versus(m["start_to_window_ms"], b["start_to_window_ms"])),
        row("resident memory, peak", f"{m['peak_rss_mb']:.1f} MB", f"{b['peak_rss_mb']:.1f} MB", "20 MB", "ceiling, target",
            ceiling(m["peak_rss_mb"], 20), versus(m["peak_rss_mb"], b["peak_rss_mb"])),
        row("resident memory after 2 s and at the end", f"{m['rss_start_mb']:.1f} → {m['rss_end_mb']:.1f} MB",
            f"{b['rss_start_mb']:.1f} → {b['rss_end_mb']:.1f} MB", "flat", "ceiling, target",
            ceiling(m["rss_end_mb"] / m["rss_start_mb"], 1.01), ""),
        row("start to first palette rebuild (step 33 768)", f"{m['first_rebuild_ms']:.0f} ms", f"{b['first_rebuild_ms']:.0f} ms",
            f"281 × 5 ms + compute = {m['first_rebuild_limit_ms']:.0f} ms", "physics", f"{m['first_rebuild_ms'] / m['first_rebuild_limit_ms']:.3f}",
            versus(m["first_rebuild_ms"], b["first_rebuild_ms"]), "the wake-up overshoot of 281 pauses"),
        row("headless steps per second (swirl-render's speed)", f"{step_rate / 1e6:.1f} million", "", "", "reported", "", ""),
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
        before_dir = os.environ.get("SWIRL_WEB_BEFORE_DIR")
        wb = browser_figures(before_dir) if before_dir else None
        bare_page = browser_figures(web_dir, "--no-drawing")
        one_pixel_page = browser_figures(web_dir, "--one-pixel")

        def before(key, fmt):
            return fmt.format(wb[key]) if wb else ""

        busy, busy_floor = web["page_main_thread_cpu_pct"], bare_page["page_main_thread_cpu_pct"]
        busy_one_pixel = one_pixel_page["page_main_thread_cpu_pct"]
        lines += ["", "In the browser (the web build in headless Chromium, 10 s each; *before* is the web build of the",
                  "commit before damage tracking, built by `scripts/bench` and measured in the same run):", "",
                  "| what | now | before | limit | kind, source | now ÷ limit | now ÷ before | note |",
                  "|---|---|---|---|---|---|---|---|",
                  row("cycles per second", f"{web['cycles_per_s']:.1f}", before("cycles_per_s", "{:.1f}"),
                      f"1000 / (5 + t) = {web['limit_cycles_per_s']:.1f} (t = {web['cycle_compute_ms'] * 1000:.0f} µs)",
                      "floor, physics", floor(web["cycles_per_s"], web["limit_cycles_per_s"]),
                      versus(web["cycles_per_s"], wb["cycles_per_s"]) if wb else "",
                      "the browser's timers: next row"),
                  row("what `emscripten_sleep(5)` really waits", f"{web['sleep_5ms_really_ms']:.2f} ms",
                      before("sleep_5ms_really_ms", "{:.2f} ms"), "5 ms", "ceiling, physics", ceiling(web["sleep_5ms_really_ms"], 5),
                      versus(web["sleep_5ms_really_ms"], wb["sleep_5ms_really_ms"]) if wb else ""),
                  row("the page's main thread, busy", f"{busy:.1f} %", before("page_main_thread_cpu_pct", "{:.1f} %"),
                      "3 % of a core", "ceiling, target", ceiling(busy, 3),
                      versus(busy, wb["page_main_thread_cpu_pct"]) if wb else "",
                      f"with nothing drawn the page is busy {busy_floor:.1f} % (the demo's 200 wake-ups a second through "
                      f"the browser's timers); putting one pixel into the canvas at each refresh, {busy_one_pixel:.1f} %: "
                      "a changed canvas costs the browser a new frame however little changed" if busy > 3 else "")]
    lines += ["", "Where a target is missed, the floor rows show why: the window thread's own loop (a wake-up every",
              "10 ms and the event pump) and SDL's wait for the X server at every present cost what they cost before",
              "a single pixel is converted, and the palette ramp is rebuilt every 1000 steps, 24 times a second once",
              "it starts, each rebuild changing the colour of every entry in use and so of every pixel: the whole",
              "picture must be converted and sent again each time, which at scale 10 is 25.6 MB.",
              "",
              "Two figures have the kernel as their floor, measured in the same run with a bare 5 ms `clock_nanosleep`",
              "(1 ns timer slack) in a loop: its wake-up overshoot bounds the cycle rate, and its CPU time, the",
              "scheduler's work of putting the thread to sleep and waking it 200 times a second, is counted to the",
              "demo thread as well."]
    text = "\n".join(lines) + "\n"
    with open(output, "w") as out:
        out.write(text)
    print(text)


if __name__ == "__main__":
    if sys.argv[1:2] == ["--socket-bytes"]:
        print(socket_bytes_per_s(sys.argv[2], sys.argv[3], shared_memory=False))
    else:
        main()
