# SPDX-License-Identifier: MIT
"""The demo on X servers that differ from the usual one: no window manager, little memory, a
small stack, deep colour, a display that never answers; and a Wayland display that is not there.
python3 display_fault_tests.py BINARY CASE [OUTPUT_DIR].

Each case starts the X servers it needs and ends them; the picture is always judged against
swirl-render's, in the mode the window is in.
"""

import concurrent.futures
import os
import subprocess
import sys
import tempfile
import time

from Xlib import X

from harness.cases import Cases, output_folder
import numpy

from harness.picture_match import RenderedSteps, until_a_rendered_picture
from harness.png_pixels import save_png
from harness.xharness import (PROMPTLY, Demo, SilentDisplay, TestFailure, XServer, check, colour_array, colours_of,
                              labelled, without_display)

BINARY = None
OUTPUT = None  # where the pictures of failed matches go
display_fault_test = Cases()


def limited_demo(server, limits):
    """The demo under `ulimit` settings of its own ("-v 40000", "-s 128"), with no core file."""
    return Demo(server, "sh", ["-c", f'ulimit -c 0 && ulimit {limits} && exec "$0"', BINARY])


def window_pixels(window, width, height):
    """All of the window's pixel values at one moment (one request: the demo draws on meanwhile)."""
    image = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
    check(image.depth in (24, 32), f"unexpected window depth {image.depth}")
    return memoryview(image.data).cast("I")


def shown_picture(demo):
    """The 320 × 200 picture the window shows in the mode it is in: at 1:1 in the 320 × 200
    window, or scaled by the largest whole factor and centred on black when it covers the screen.
    Fails when the window's size is neither, or the picture is not made of whole squares."""
    width, height = demo.size()
    if (width, height) == (320, 200):
        scale, left, top = 1, 0, 0
    else:
        screen = demo.server.x.screen()
        check((width, height) == (screen.width_in_pixels, screen.height_in_pixels),
              f"the window is {width} x {height}: neither the window nor the screen")
        scale = min(width // 320, height // 200)
        left, top = (width - 320 * scale) // 2, (height - 200 * scale) // 2
    pixels = window_pixels(demo.window, width, height)
    if scale > 1:
        outside = [pixels[y * width + x] for y in (0, top - 1, top + 200 * scale, height - 1) if 0 <= y < height
                   and not top <= y < top + 200 * scale for x in range(0, width, 7)]
        outside += [pixels[y * width + x] for y in range(0, height, 5) for x in (0, left - 1, left + 320 * scale, width - 1)
                    if 0 <= x < width and not left <= x < left + 320 * scale]
        check(set(colours_of(demo.window, outside)) <= {(0, 0, 0)}, "the screen around the picture is not black")
    picture = []
    for y in range(200):
        first = (top + y * scale) * width + left
        values = list(pixels[first:first + 320 * scale:scale])
        if scale > 1 and y % 25 == 0:  # whole squares: each pixel of the square's last row and column alike
            last = first + (scale - 1) * width
            check(list(pixels[last + scale - 1:last + 320 * scale:scale]) == values, f"picture row {y} is not whole squares")
        picture.append(values)
    return colour_array(demo.window, numpy.array(picture, dtype=numpy.uint32))


def shows_rendered_picture(demo, pictures, what):
    """The window's picture comes to equal a cycle of swirl-render's pixel for pixel, within the
    one generous bound: a look may fall inside a cycle's drawing, or a loaded machine's slow refresh."""
    def shoot():
        with labelled(what):
            return shown_picture(demo)

    name = "fault-" + "".join(c if c.isalnum() else "-" for c in what)
    try:
        steps, _ = until_a_rendered_picture(shoot, pictures, name, save=lambda _, shot: save_png(OUTPUT, name, shot))
    except TestFailure as failure:
        raise TestFailure(f"{what}: {demo.size()} shows no rendered cycle: {failure}")
    return steps


def position(demo):
    """Where the window's inside is on the screen."""
    translated = demo.window.translate_coords(demo.server.root, 0, 0)
    return -translated.x, -translated.y


def settled_size(demo, seconds=0.4):
    """The window's size once it has stopped changing for a while."""
    last, since = demo.size(), time.monotonic()
    deadline = since + 10
    while time.monotonic() < deadline:
        time.sleep(0.05)
        size = demo.size()
        if size != last:
            last, since = size, time.monotonic()
        elif time.monotonic() - since >= seconds:
            return size
    raise TestFailure(f"the window's size never settles: {last}")


def ends_on_a_key(demo, what):
    demo.server.chord("q")
    status = demo.wait_exit()
    check(status == 0, f"{what}: exit status {status}: {demo.stderr()!r}")
    return demo.stderr()


@display_fault_test()
def case_full_screen_without_a_window_manager():
    """Nobody grants full screen on a bare X server: Alt+Enter must still give a picture that
    fits the window's mode, and the way back the window exactly as it was, however often."""
    with RenderedSteps() as rendered:
        pictures = rendered.pictures(120, 120, 1200)
        with XServer(width=1024, height=768) as server:
            demo = Demo(server, BINARY)
            demo.find_window()
            demo.focus()
            where = position(demo)
            shows_rendered_picture(demo, pictures, "before Alt+Enter")
            demo_was_window = True
            # Once each way, then in bursts. A press that X delivers in the same millisecond as
            # the release before it is a key repeat to SDL, and no toggle: the bursts are spaced.
            for toggles in (1, 1, 25, 24):
                for _ in range(toggles):
                    server.chord("Alt_L", "Return")
                    time.sleep(0.05 if toggles > 1 else 0)
                size = settled_size(demo)
                if toggles == 1:
                    check(size == ((1024, 768) if demo_was_window else (320, 200)),
                          f"one Alt+Enter from {'the window' if demo_was_window else 'full screen'}: the window is {size}")
                steps = shows_rendered_picture(demo, pictures, f"after {toggles} Alt+Enter")
                demo_was_window = size == (320, 200)
                if demo_was_window:
                    check(position(demo) == where, f"back in the window at {position(demo)}, not {where}")
                print(f"{toggles} Alt+Enter: {size}, the picture after {steps} steps")
            check(ends_on_a_key(demo, "no window manager") == "", "the demo wrote to stderr")


# (screen, window manager, ulimit -v in KiB, the outcome it must have or None for either):
# limits measured around where start-up runs out (about 37,000 KiB here) and where full
# screen does (about 43,000 KiB at 1920 × 1080 and 68,000 at 3840 × 2160), with a row beyond
# each that must work.
MEMORY_LIMITS = [
    *(((1024, 768), False, limit, None) for limit in range(30000, 40001, 500)),
    ((1024, 768), False, 60000, "window"),
    *(((1920, 1080), True, limit, None) for limit in (38000, 40000, 42000, 44000)),
    ((1920, 1080), True, 60000, "full screen"),
    *(((3840, 2160), True, limit, None) for limit in (48000, 56000, 64000, 72000)),
    ((3840, 2160), True, 120000, "full screen"),
]


def ended_out_of_memory(demo, what, when):
    status, message = demo.process.wait(), demo.stderr()
    check(status == 1, f"{what}: exit status {status} {when}: {message!r}")
    check(message.count("\n") == 1 and message.startswith("swirl: ") and "out of memory" in message,
          f"{what}: not one line saying it is out of memory: {message!r}")
    return f"{what}: {message.strip()}"


def memory_row(screen, window_manager, limit, must, pictures):
    """One row: the demo starts or says it is out of memory; started, it goes full screen when a
    manager is there, shows the right picture in whichever mode it ends up in, and ends on a key."""
    what = f"{screen[0]} x {screen[1]}, ulimit -v {limit}"
    with XServer(width=screen[0], height=screen[1], window_manager=window_manager) as server:
        demo = limited_demo(server, f"-v {limit}")
        deadline = time.monotonic() + 10
        while demo.running() and time.monotonic() < deadline:
            try:
                demo.find_window(timeout=0.2)
                break
            except TestFailure:
                continue
        if not demo.running():
            check(must is None, f"{what}: ended at start-up: {demo.stderr()!r}")
            return ended_out_of_memory(demo, what, "at start-up")
        check(demo.window is not None, f"{what}: no window within 10 s")
        try:
            demo.focus()
            outcome = "window"
            if window_manager:
                server.chord("Alt_L", "Return")
                size = settled_size(demo, 0.6)
                outcome = "full screen" if size == screen else "back in the window"
            steps = shows_rendered_picture(demo, pictures, what)
            message = ends_on_a_key(demo, what)
        except Exception:
            if demo.running() or must is not None:
                raise
            return ended_out_of_memory(demo, what, "after the window appeared")
        check(must in (None, outcome), f"{what}: {outcome}, not {must}")
        if outcome == "back in the window":
            check(message.startswith("swirl: full screen cannot be shown") and message.count("\n") == 1,
                  f"{what}: full screen not shown, and not one line to say so: {message!r}")
        else:
            check(message == "", f"{what}: the demo wrote to stderr: {message!r}")
        return f"{what}: {outcome}, the picture after {steps} steps"


@display_fault_test()
def case_memory_limits():
    """Every row ends with status 0 on a key, or status 1 and one line: never a signal, never a
    silently wrong picture. Rows run side by side, each in an X server of its own."""
    with RenderedSteps() as rendered:
        pictures = rendered.pictures(120, 120, 1200)
        failures = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=min(6, max(2, len(os.sched_getaffinity(0))))) as pool:
            rows = [pool.submit(memory_row, *row, pictures) for row in MEMORY_LIMITS]
            for row, result in zip(MEMORY_LIMITS, rows):
                try:
                    print(result.result())
                except TestFailure as failure:
                    failures.append(str(failure))
        check(not failures, "; ".join(failures))


@display_fault_test()
def case_small_stack():
    """A small ulimit -s must not reach the window thread: its stack is its own."""
    with RenderedSteps() as rendered:
        pictures = rendered.pictures(120, 120, 400)
        for kib in (128, 192):
            with XServer(width=1024, height=768) as server:
                demo = limited_demo(server, f"-s {kib}")
                demo.find_window()
                demo.focus()
                steps = shows_rendered_picture(demo, pictures, f"ulimit -s {kib}")
                check(ends_on_a_key(demo, f"ulimit -s {kib}") == "", "the demo wrote to stderr")
                print(f"ulimit -s {kib}: the picture after {steps} steps")


@display_fault_test()
def case_deep_colour_display():
    """A 30-bit display shows the exact picture, as a 24-bit one does."""
    with RenderedSteps() as rendered:
        pictures = rendered.pictures(120, 120, 400)
        with XServer(width=1024, height=768, depth=30) as server:
            demo = Demo(server, BINARY)
            demo.find_window()
            demo.focus()
            steps = shows_rendered_picture(demo, pictures, "depth 30")
            check(ends_on_a_key(demo, "depth 30") == "", "the demo wrote to stderr")
            print(f"depth 30: the picture after {steps} steps")


@display_fault_test()
def case_silent_display_is_told_soon():
    """A display that takes the connection and never answers is told of within a few seconds."""
    silent = SilentDisplay()
    try:
        started = time.monotonic()
        process = subprocess.run([BINARY], env={**without_display(), "DISPLAY": silent.name}, capture_output=True, timeout=30)
        took = time.monotonic() - started
        message = process.stderr.decode(errors="replace")
        print(f"silent display: {took:.2f} s, status {process.returncode}: {message.strip()}")
        check(process.returncode == 1, f"exit status {process.returncode}: {message!r}")
        check(message.count("\n") == 1 and "does not answer" in message and silent.name in message, f"message {message!r}")
        # The demo gives a silent display 3 s; a generous bound over that is still short of the
        # 15 s any start may take, which a demo that missed the silence would wait out.
        check(took <= 3.0 + PROMPTLY, f"told after {took:.2f} s")
    finally:
        silent.close()


@display_fault_test()
def case_missing_wayland_display_says_what_failed():
    """A Wayland display that is not there is told as such, not by whatever SDL tried after it."""
    with tempfile.TemporaryDirectory() as runtime:
        env = without_display()
        for extra, named in (({"XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": "wayland-97"}, os.path.join(runtime, "wayland-97")),
                             ({"XDG_RUNTIME_DIR": runtime, "SDL_VIDEODRIVER": "wayland"}, os.path.join(runtime, "wayland-0"))):
            process = subprocess.run([BINARY], env={**env, **extra}, capture_output=True, timeout=30)
            message = process.stderr.decode(errors="replace")
            print(f"{extra}: {message.strip()}")
            check(process.returncode == 1, f"{extra}: exit status {process.returncode}: {message!r}")
            check(message.count("\n") == 1 and named in message, f"{extra}: the missing {named} is not named: {message!r}")


class Setup:
    """BINARY [OUTPUT_DIR]: each case starts the servers it needs itself."""

    def __init__(self, arguments, options):
        global BINARY, OUTPUT
        BINARY = os.path.abspath(arguments[0])
        OUTPUT = output_folder(arguments, 1)

    def __enter__(self):
        return ()

    def __exit__(self, *_):
        return False


if __name__ == "__main__":
    sys.exit(display_fault_test.main("BINARY CASE [OUTPUT_DIR]", Setup))
