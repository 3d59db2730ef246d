# SPDX-License-Identifier: MIT
"""The screen saver, swirl-saver, as the X11 saver daemons run it, in an Xvfb of its own: in a
window the test makes and passes by XSCREENSAVER_WINDOW or -window-id, on the root window, and
in its own preview window. python3 saver_tests.py SAVER CASE [OUTPUT_DIR]
"""

import contextlib
import os
import signal
import subprocess
import sys
import time

from Xlib import X

from harness.cases import Cases, output_folder
from harness.picture_match import RenderedSteps, until_a_rendered_picture
from harness.png_pixels import save_png
from harness.xharness import (Demo, XServer, check, ends_with_one_line, ends_with_status_0, labelled,
                              window_screenshot as screenshot)

SAVER = None
OUTPUT = None
saver_test = Cases()
SIZES = ((1920, 1080), (640, 400), (160, 100))
# Windows whose picture leaves a margin of black on every side: reduced by 2, 3 and 4, and odd
# sizes, where the margins of a side and its opposite differ by one pixel.
MARGINED_SIZES = ((250, 170), (150, 110), (97, 61), (641, 403), (333, 201), (1919, 1079))
WHITE = (255, 255, 255)


def save(name, shot):
    save_png(OUTPUT, name, shot)


def pixel(window, x, y):
    return tuple(screenshot(window)[y, x])


def shows_the_picture(saver, window, pictures, name):
    """Screenshots until one equals swirl-render's picture at some step: a refresh may be caught
    half presented."""
    steps, shot = until_a_rendered_picture(
        lambda: screenshot(window), pictures, name, 15, save=save,
        running=lambda: check(saver.running(), f"{name}: the saver ended: {saver.process.poll()} {saver.stderr()}"))
    print(f"{name}: the window equals swirl-render's picture after {steps} steps, 0 pixels differ")
    return shot


def make_window(server, width, height):
    """A window of the test's own, white, as a daemon makes one for the saver."""
    screen = server.x.screen()
    window = server.root.create_window(0, 0, width, height, 0, screen.root_depth, background_pixel=screen.white_pixel)
    window.map()
    server.x.sync()
    return window


def start(server, args=(), env=None):
    return Demo(server, SAVER, args, env=env)


@saver_test()
def case_window_by_environment_follows_its_size(server):
    """XSCREENSAVER_WINDOW names the window; it is resized through all three sizes while the saver runs."""
    with RenderedSteps() as rendered:
        pictures = rendered.pictures(120, 120, 500)
        window = make_window(server, *SIZES[1])
        saver = start(server, env=server.env(XSCREENSAVER_WINDOW=str(window.id)))
        for width, height in (SIZES[1], SIZES[2], SIZES[0]):
            window.configure(width=width, height=height)
            server.x.sync()
            server.wait_for(lambda: pixel(window, width - 1, height - 1) != WHITE,
                            f"the saver did not paint the window at {width} x {height}", timeout=10, interval=0.05)
            shows_the_picture(saver, window, pictures, f"saver-environment-{width}x{height}")
        saver.process.send_signal(signal.SIGTERM)
        ends_with_status_0(saver)


@saver_test()
def case_window_by_option_at_each_size(server):
    """-window-id names the window, in hex and in decimal, a fresh saver for each size."""
    with RenderedSteps() as rendered:
        pictures = rendered.pictures(120, 120, 500)
        for index, (width, height) in enumerate(SIZES):
            window = make_window(server, width, height)
            given = hex(window.id) if index % 2 == 0 else str(window.id)
            # A daemon's own window in the environment loses to the option.
            saver = start(server, ["-window-id", given], env=server.env(XSCREENSAVER_WINDOW=str(server.root.id)))
            shows_the_picture(saver, window, pictures, f"saver-{width}x{height}")
            saver.process.send_signal(signal.SIGTERM)
            ends_with_status_0(saver)
            window.destroy()
            server.x.sync()


@saver_test()
def case_window_with_margins_to_the_pixel(server):
    """Reduced pictures with black on every side and windows of odd sizes, each to the pixel,
    margins included, a fresh saver for each."""
    with RenderedSteps() as rendered:
        pictures = rendered.pictures(120, 120, 500)
        for width, height in MARGINED_SIZES:
            window = make_window(server, width, height)
            saver = start(server, ["-window-id", hex(window.id)])
            shows_the_picture(saver, window, pictures, f"saver-{width}x{height}")
            saver.process.send_signal(signal.SIGTERM)
            ends_with_status_0(saver)
            window.destroy()
            server.x.sync()


@saver_test(width=640, height=400, depth=30)
def case_deep_colour_display(server):
    """On a 30-bit display the root window and a 30-bit window of a daemon's show swirl-render's
    picture to the pixel at 8 bits a channel, following the window's size, and the window's going
    ends it with status 0, as on any other display."""
    with RenderedSteps() as rendered:
        pictures = rendered.pictures(120, 120, 500)
        saver = start(server, ["-root"])
        until_a_rendered_picture(lambda: screenshot(server.root), pictures, "depth 30, -root", 15,
                                 running=lambda: check(saver.running(), f"-root ended: {saver.process.poll()} {saver.stderr()}"))
        saver.process.send_signal(signal.SIGTERM)
        ends_with_status_0(saver)
        window = make_window(server, 320, 200)
        saver = start(server, ["-window-id", hex(window.id)])
        for width, height in ((320, 200), (640, 400), (150, 110)):
            window.configure(width=width, height=height)
            server.x.sync()
            until_a_rendered_picture(lambda: screenshot(window), pictures, f"depth 30, {width} x {height}", 15,
                                     running=lambda: check(saver.running(), f"ended: {saver.process.poll()} {saver.stderr()}"))
            print(f"depth 30: the window equals swirl-render's picture at {width} x {height}")
        window.destroy()
        server.x.sync()
        ends_with_status_0(saver)


def ends_with_a_line_naming(saver, *said):
    """Status 1 and one line of the saver's own saying why."""
    message = ends_with_one_line(saver, time.monotonic(), " ".join(said), program="swirl-saver")
    for words in said:
        check(words in message, f"the line does not say {words!r}: {message!r}")
    return message


@saver_test(width=640, height=400, depth=8)
def case_eight_bit_display_is_one_line(server):
    """An 8-bit display, PseudoColor or StaticColor, cannot show the picture: one line and
    status 1, never a black screen and status 0."""
    saver = start(server, ["-root"])
    ends_with_a_line_naming(saver, hex(server.root.id), "8-bit PseudoColor")
    screen = server.x.screen()
    static = [visual for depth in screen.allowed_depths if depth.depth == 8 for visual in depth.visuals
              if visual.visual_class == X.StaticColor]
    check(static, "the 8-bit server offers no StaticColor visual")
    colormap = server.root.create_colormap(static[0].visual_id, X.AllocNone)
    window = server.root.create_window(0, 0, 320, 200, 0, 8, X.InputOutput, static[0].visual_id, colormap=colormap,
                                       border_pixel=0)
    window.map()
    server.x.sync()
    saver = start(server, ["-window-id", str(window.id)])
    ends_with_a_line_naming(saver, hex(window.id), "8-bit StaticColor")


@saver_test()
def case_unusable_window_is_named(server):
    """A window nothing can be drawn in is named with the reason, in a line of the saver's own."""
    window = server.root.create_window(0, 0, 320, 200, 0, 0, X.InputOnly, X.CopyFromParent)
    window.map()
    server.x.sync()
    saver = start(server, ["-window-id", hex(window.id)])
    ends_with_a_line_naming(saver, hex(window.id), "InputOnly")
    saver = start(server, ["-window-id", "0x7fffffff"])
    ends_with_a_line_naming(saver, "0x7fffffff")


@saver_test(second_screen=(640, 400))
def case_window_of_another_screen(server):
    """A window on screen 1 of a display opened at screen 0 is named with the reason, not a
    refused request; with -display naming its screen the saver draws into it, to the pixel."""
    screen = server.x.screen(1)
    window = screen.root.create_window(0, 0, 640, 400, 0, screen.root_depth, background_pixel=screen.white_pixel)
    window.map()
    server.x.sync()
    saver = start(server, ["-window-id", hex(window.id)])
    ends_with_a_line_naming(saver, hex(window.id), "screen 1")
    with RenderedSteps() as rendered:
        pictures = rendered.pictures(120, 120, 500)
        saver = start(server, ["-display", f"{server.name}.1", "-window-id", hex(window.id)])
        shows_the_picture(saver, window, pictures, "saver-screen-1")
        saver.process.send_signal(signal.SIGTERM)
        ends_with_status_0(saver)


@saver_test()
def case_stop_signals_end_it(server):
    for stop in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        window = make_window(server, 640, 400)  # white again: painted means the saver is up
        saver = start(server, ["-root"], env=server.env(XSCREENSAVER_WINDOW=hex(window.id)))
        server.wait_for(lambda: pixel(window, 320, 200) != WHITE, "the saver did not paint", timeout=10)
        saver.process.send_signal(stop)
        with labelled(signal.Signals(stop).name):
            ends_with_status_0(saver)


@saver_test()
def case_ends_when_its_window_goes_away(server):
    """Destroyed while the saver draws, at a large size and a small one, and moved and resized
    just before (as a daemon does as it unblanks): that ends it with status 0, whether it hears of
    it first as an event or as a request refused, and whatever SDL asks about the window then."""
    for width, height, moved in ((1920, 1080, False), (160, 100, False), (640, 400, True), (640, 400, True)):
        window = make_window(server, width, height)
        saver = start(server, env=server.env(XSCREENSAVER_WINDOW=str(window.id)))
        server.wait_for(lambda: pixel(window, width // 2, height // 2) != WHITE, "the saver did not paint",
                        timeout=10)
        time.sleep(0.2)
        if moved:
            window.configure(x=10, y=10, width=width // 2, height=height // 2)
        window.destroy()
        server.x.sync()
        with labelled(f"{width} x {height}{', moved first' if moved else ''}"):
            ends_with_status_0(saver)


@saver_test(width=640, height=400)
def case_root_window(server):
    with RenderedSteps() as rendered:
        pictures = rendered.pictures(120, 120, 500)
        saver = start(server, ["-root"])
        shows_the_picture(saver, server.root, pictures, "saver-root")
        saver.process.send_signal(signal.SIGTERM)
        ends_with_status_0(saver)


@saver_test()
def case_own_window_reads_no_keys(server):
    """With no window given, a preview window of its own, which keys do not end: a close does."""
    saver = start(server)
    saver.find_window()
    saver.focus()
    check(saver.size() == (320, 200), f"window {saver.size()}")
    for key in ("q", "Escape", "Return", "space"):
        server.chord(key)
    check(saver.stays_running(0.5), "a key ended the saver")
    saver.send_close_request()
    ends_with_status_0(saver)


@saver_test()
def case_command_line(server):
    def run(*args, env=None):
        return subprocess.run([SAVER, *args], env=env or server.env(), capture_output=True, text=True, timeout=20)

    for option in ("-h", "--help", "-help"):
        result = run(option)
        check(result.returncode == 0 and result.stdout.startswith("usage: swirl-saver") and "-window-id" in result.stdout,
              f"{option}: {result.returncode} {result.stdout!r}")
    version = run("--version")
    check(version.returncode == 0 and version.stdout.strip().startswith("swirl-saver ") and version.stdout.count("\n") == 1,
          f"--version: {version.stdout!r}")
    # An X window id is 32 bits: a longer one is bad usage, not cut short to another window.
    for args in (["-x"], ["-window-id"], ["-window-id", "green"], ["/s"], ["extra"], ["-window-id", "0x100200002"],
                 ["-window-id", str(1 << 32 | 0x200002)]):
        result = run(*args)
        lines = result.stderr.splitlines()
        check(result.returncode == 2 and len(lines) == 2 and lines[0].startswith("swirl-saver: ") and
              lines[1].startswith("usage: swirl-saver"), f"{args}: {result.returncode} {result.stderr!r}")
        check(result.stdout == "", f"{args} wrote {result.stdout!r}")
    for value in ("window", "0x100200002"):
        bad_environment = run(env=server.env(XSCREENSAVER_WINDOW=value))
        check(bad_environment.returncode == 2, f"XSCREENSAVER_WINDOW={value}: {bad_environment.returncode}")
    # A window that is not there is a fault of the start, said in one line.
    missing = run("-window-id", "0x7fffffff")
    check(missing.returncode == 1 and missing.stderr.count("\n") == 1 and "0x7fffffff" in missing.stderr and
          missing.stderr.startswith("swirl-saver: "), f"a missing window: {missing.returncode} {missing.stderr!r}")


@saver_test()
def case_lost_display_is_one_line(server):
    """The display itself going away is a fault, as in the demo: one line and status 1."""
    window = make_window(server, 640, 400)
    saver = start(server, env=server.env(XSCREENSAVER_WINDOW=str(window.id)))
    server.wait_for(lambda: pixel(window, 320, 200) != WHITE, "the saver did not paint", timeout=10)
    xvfb = server.processes[0]
    xvfb.kill()
    xvfb.wait()
    ends_with_one_line(saver, time.monotonic(), "the display gone", program="swirl-saver")


@contextlib.contextmanager
def x_server(arguments, options):
    """SAVER [OUTPUT_DIR]: the saver to test, and where its screenshots go."""
    global SAVER, OUTPUT
    SAVER = os.path.abspath(arguments[0])
    OUTPUT = output_folder(arguments, 1)
    with XServer(width=options.get("width", 1920), height=options.get("height", 1080), depth=options.get("depth", 24),
                 second_screen=options.get("second_screen")) as server:
        yield (server,)


if __name__ == "__main__":
    sys.exit(saver_test.main("SAVER CASE [OUTPUT_DIR]", x_server))
