# SPDX-License-Identifier: MIT
"""Window tests of the real demo in Xvfb: python3 window_tests.py BINARY CASE [OUTPUT_DIR].

Each case is declared once, here, by @window_test; `python3 window_tests.py --list` names them
for CMake, which registers one CTest test per case.
"""

import collections
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from png_pixels import read_png
from xharness import Demo, TestFailure, XServer, check, read_palette_png, write_png

BINARY = None
OUTPUT = None
CASES = {}


def window_test(window_manager=False):
    """Declares a window test; with window_manager, its X server runs openbox."""
    def declare(function):
        CASES[function.__name__.removeprefix("case_")] = (function, window_manager)
        return function
    return declare

RAMP_BACKGROUND = (64, 0, 4)     # level 1, the colour of entry 0 after start-up
FIRST_REBUILD = (60, 4, 8)       # level 2, entry 0 after the first rebuild


def started(server, *args, **kwargs):
    demo = Demo(server, BINARY, *args, **kwargs)
    demo.find_window()
    demo.focus()
    return demo


def ends_with_status_0(demo, timeout=5.0):
    status = demo.wait_exit(timeout)
    check(status == 0, f"exit status {status}: {demo.stderr()}")
    check(demo.stderr() == "", f"the demo wrote to stderr: {demo.stderr()!r}")


def background(rows):
    return collections.Counter(pixel for row in rows for pixel in row).most_common(1)[0][0]


def save(name, rows):
    if OUTPUT:
        write_png(os.path.join(OUTPUT, name + ".png"), rows)


@window_test()
def case_window_appears(server):
    demo = started(server)
    check(demo.title() == "swirl", f"title {demo.title()!r}")
    check(demo.size() == (320, 200), f"client area {demo.size()}")
    hints = demo.window.get_wm_normal_hints()
    check((hints.min_width, hints.min_height, hints.max_width, hints.max_height) == (320, 200, 320, 200),
          f"size hints allow resizing: {hints}")
    server.chord("a")
    ends_with_status_0(demo)


@window_test()
def case_title_from_file_name(server):
    folder = tempfile.mkdtemp()
    try:
        for name, title in (("swirl.demo.exe", "swirl.demo"), ("nodots", "nodots")):
            copy = os.path.join(folder, name)
            shutil.copy(BINARY, copy)
            demo = Demo(server, copy)
            demo.find_window()
            check(demo.title() == title, f"{name} gave the title {demo.title()!r}")
            demo.focus()
            server.chord("x")
            ends_with_status_0(demo)
    finally:
        shutil.rmtree(folder)


@window_test()
def case_keys_end_it(server):
    for key in (["a"], ["Escape"], ["Return"], ["F1"], ["Up"], ["shift", "a"], ["Control_L", "c"], ["BackSpace"], ["Tab"]):
        key = ["Shift_L" if k == "shift" else k for k in key]
        demo = started(server)
        server.chord(*key)
        try:
            ends_with_status_0(demo)
        except TestFailure as failure:
            raise TestFailure(f"{'+'.join(key)}: {failure}")


@window_test()
def case_close_request_ends_it(server):
    demo = started(server)
    demo.send_close_request()
    ends_with_status_0(demo)


@window_test()
def case_keys_that_do_not_end_it(server):
    demo = started(server)
    for chord in (["Shift_L"], ["Control_L"], ["Alt_L"], ["Caps_Lock"], ["Caps_Lock"], ["Num_Lock"], ["Num_Lock"],
                  ["F10"], ["Alt_L", "a"], ["Alt_L", "F4"], ["Alt_L", "Return"], ["Alt_L", "Return"]):
        server.chord(*chord)
        check(demo.stays_running(0.3), f"{'+'.join(chord)} ended the demo")
    server.chord("q")
    ends_with_status_0(demo)


@window_test(window_manager=True)
def case_alt_enter_switches_full_screen(server):
    demo = started(server)
    server.chord("Alt_L", "Return")
    server.wait_for(lambda: demo.size() == (1280, 1024) and "_NET_WM_STATE_FULLSCREEN" in demo.wm_state(),
                    f"no full screen: {demo.size()} {demo.wm_state()}", timeout=5)
    time.sleep(0.3)
    rows = demo.screenshot()
    save("full-screen", rows)
    # 1280 × 1024 fits the picture 4 times: 1280 × 800, centred, black above and below.
    check(all(p == (0, 0, 0) for p in rows[111]) and all(p == (0, 0, 0) for p in rows[912]), "no black band around")
    picture = [row for row in rows[112:912]]
    check(all(picture[y][x] == picture[y - y % 4][x - x % 4] for y in range(0, 800, 7) for x in range(0, 1280, 5)),
          "the picture is not scaled by whole pixels")
    check(len({p for row in picture for p in row}) > 3, "the full screen shows no picture")
    server.chord("Alt_L", "Return")
    server.wait_for(lambda: demo.size() == (320, 200) and "_NET_WM_STATE_FULLSCREEN" not in demo.wm_state(),
                    f"did not return to the window: {demo.size()}", timeout=5)
    check(demo.running(), "switching ended the demo")
    server.chord("q")
    ends_with_status_0(demo)


@window_test()
def case_arguments_are_ignored(server):
    demo = started(server, ["--help", "-v", "some file"])
    check(demo.stays_running(0.3), "arguments ended the demo")
    server.chord("q")
    ends_with_status_0(demo)
    check(demo.process.stdout.read() == b"", "the demo wrote to stdout")


@window_test()
def case_burst_of_keys(server):
    demo = started(server)
    for i in range(200):
        server.chord("abcdefghij"[i % 10])
    ends_with_status_0(demo)


@window_test()
def case_key_held_before_the_window_appears(server):
    server.press("Return")
    try:
        demo = started(server)
        check(demo.stays_running(1.0), "the held key ended the demo")  # auto-repeat runs meanwhile
    finally:
        server.release("Return")
    check(demo.stays_running(0.5), "releasing the held key ended the demo")
    server.chord("Return")
    ends_with_status_0(demo)


@window_test()
def case_no_display_fails_at_once(server):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    runtime = tempfile.mkdtemp()  # as in a desktop session, so the Wayland client library stays quiet
    env["XDG_RUNTIME_DIR"] = runtime
    demo = Demo(server, BINARY, env=env)
    try:
        status = demo.wait_exit(5)
    finally:
        shutil.rmtree(runtime)
    message = demo.stderr()
    check(status == 1, f"exit status {status}")
    check(message.count("\n") == 1 and message.startswith("swirl: "), f"message {message!r}")


@window_test()
def case_writes_nothing(server):
    home = tempfile.mkdtemp()
    try:
        env = server.env(HOME=home)
        env.pop("XDG_CACHE_HOME", None)
        demo = started(server, env=env)
        check(demo.stays_running(0.5), "the demo ended")
        server.chord("q")
        ends_with_status_0(demo)
        written = [os.path.join(d, f) for d, _, files in os.walk(home) for f in files]
        check(not written, f"the demo wrote {written}")
    finally:
        shutil.rmtree(home)


def first_refreshed_picture(demo):
    """The window shows the default palette's black only until the first refresh after start-up."""
    return demo.server.wait_for(lambda: (lambda rows: background(rows) != (0, 0, 0) and rows)(demo.screenshot()),
                                "the window stayed black", timeout=5)


@window_test()
def case_first_picture(server):
    demo = started(server)
    rows = first_refreshed_picture(demo)
    save("first-picture", rows)
    server.chord("q")
    ends_with_status_0(demo)
    check(background(rows) == RAMP_BACKGROUND, f"background {background(rows)}")
    drawn = [(x, y) for y, row in enumerate(rows) for x, p in enumerate(row) if p != RAMP_BACKGROUND]
    check(drawn, "nothing drawn")
    check(any(x < 160 and y < 100 for x, y in drawn), "nothing drawn in the top-left quarter")


@window_test()
def case_palette_drifts(server):
    demo = started(server)
    first_refreshed_picture(demo)
    seen = []
    deadline = time.monotonic() + 6
    while time.monotonic() < deadline and len(seen) < 4:
        colour = background(demo.screenshot())
        if not seen or seen[-1] != colour:
            seen.append(colour)
    save("after-rebuilds", demo.screenshot())
    server.chord("q")
    ends_with_status_0(demo)
    check(seen[:2] == [RAMP_BACKGROUND, FIRST_REBUILD], f"backgrounds seen: {seen}")


@window_test()
def case_x_server_dies(server):
    demo = started(server)
    check(demo.stays_running(0.3), "the demo ended early")
    xvfb = server.processes[0]
    killed = time.monotonic()
    xvfb.terminate()  # the server ends and drops its clients, as when a session ends
    xvfb.wait()
    status = demo.wait_exit(5)
    took = time.monotonic() - killed
    message = demo.stderr()
    check(status == 1, f"exit status {status} after the X server died: {message!r}")
    check(message == f"swirl: lost the connection to the display {server.name}\n", f"message {message!r}")
    check(took < 1.0, f"took {took:.2f} s to notice")


@window_test(window_manager=True)
def case_signals_end_it(server):
    for name in ("SIGTERM", "SIGINT"):
        demo = started(server)
        server.chord("Alt_L", "Return")
        server.wait_for(lambda: "_NET_WM_STATE_FULLSCREEN" in demo.wm_state(), "no full screen", timeout=5)
        sent = time.monotonic()
        demo.process.send_signal(getattr(signal, name))
        status = demo.wait_exit(5)
        took = time.monotonic() - sent
        check(status == 0, f"{name}: exit status {status}: {demo.stderr()}")
        check(took < 0.5, f"{name}: took {took:.2f} s")
        check(demo.stderr() == "", f"{name}: stderr {demo.stderr()!r}")
        # Nothing of the demo is left on the screen, full screen or not.
        root_children = server.root.query_tree().children
        check(all(w.get_attributes().map_state != 2 or w.get_geometry().width < 1280 for w in root_children
                  if w.get_wm_name() == "swirl"), f"{name}: a full-screen window is left")


@window_test(window_manager=True)
def case_storm(server):
    demo = started(server)
    for _ in range(50):
        server.chord("Alt_L", "Return")
    check(demo.running(), "Alt+Enter ended the demo")
    server.x.sync()
    for i in range(2000):
        server.chord("abcdefghijklmnopqrstuvwxyz"[i % 26])
        if i % 10 == 0 and demo.running():
            try:
                demo.send_close_request()
            except Exception:
                pass  # the window may be gone already: the demo has ended
    ends_with_status_0(demo, timeout=10)


def colour_ids(pixels, palette, ids):
    """Pixel colours as one byte each, the same byte for the same colour whatever its index."""
    table = bytes(ids.setdefault(palette[i] if i < len(palette) else (0, 0, 0), len(ids)) for i in range(256))
    return pixels.translate(table)


def mismatches(a, b):
    return sum(x != y for x, y in zip(a, b))


@window_test()
def case_window_shows_the_page(server):
    """The window shows exactly the framebuffer: a screenshot equals a rendered step, bar a step's pixels."""
    render = os.environ["SWIRL_RENDER"]
    demo = started(server)
    first_refreshed_picture(demo)
    time.sleep(0.2)
    shot = demo.screenshot()
    save("exactness-screenshot", shot)
    server.chord("q")
    ends_with_status_0(demo)
    ids = {}
    shot_ids = bytes(ids.setdefault(pixel, len(ids)) for row in shot for pixel in row)
    check(len(ids) < 200, "more colours on the screen than the ramp has")
    folder = tempfile.mkdtemp()
    try:
        def best_of(first, every, count):
            subprocess.run([render, "--steps", str(first), "--every", str(every), "--count", str(count),
                            "-o", os.path.join(folder, "f-%05d.png")], check=True)
            scored = []
            for i in range(1, count + 1):
                _, _, palette, pixels = read_palette_png(os.path.join(folder, f"f-{i:05d}.png"))
                scored.append((mismatches(colour_ids(pixels, palette, ids), shot_ids), first + (i - 1) * every))
            return min(scored)
        _, cycle_steps = best_of(120, 120, 1200)
        difference, steps = best_of(max(1, cycle_steps - 120), 1, 241)
    finally:
        shutil.rmtree(folder)
    print(f"the screenshot matches step {steps} but for {difference} pixels")
    check(difference <= 6, f"the closest rendered step, {steps}, differs in {difference} pixels")


@window_test()
def case_window_icon(server):
    """The window carries the program's own 48 x 48 icon, built in: the same pixels as the icon file."""
    demo = started(server)
    images = demo.icon_images()
    server.chord("q")
    ends_with_status_0(demo)
    check(list(images) == [(48, 48)], f"_NET_WM_ICON holds {sorted(images)}")
    _, _, rows = read_png(os.environ["SWIRL_ICON_48"])
    check(images[(48, 48)] == [0xFF000000 | r << 16 | g << 8 | b for row in rows for r, g, b in row],
          "the window's icon is not the 48 x 48 icon file")


def main():
    global BINARY, OUTPUT
    if sys.argv[1:] == ["--list"]:
        print(";".join(CASES))
        return 0
    BINARY, name = os.path.abspath(sys.argv[1]), sys.argv[2]
    OUTPUT = sys.argv[3] if len(sys.argv) > 3 else None
    if OUTPUT:
        os.makedirs(OUTPUT, exist_ok=True)
    case, window_manager = CASES[name]
    server = XServer(window_manager=window_manager)
    try:
        case(server)
    except TestFailure as failure:
        print(f"FAILED {name}: {failure}")
        return 1
    finally:
        server.close()
    print(f"passed {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
