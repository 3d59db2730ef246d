# SPDX-License-Identifier: MIT
"""The Windows screen saver, swirl.scr, under Wine in an Xvfb of its own, as Windows runs it:
/s full screen until a key, a button or the pointer moves; /p HWND inside a preview window made
by a small program of the test's (preview_host.exe) until that window goes away; /c and no
argument a box saying there are no settings.

    python3 saver_wine_tests.py --list
    python3 saver_wine_tests.py SWIRL_SCR PREVIEW_HOST CASE TEMPLATE [OUTPUT_DIR]
"""

import contextlib
import glob
import os
import subprocess
import sys
import zipfile

from Xlib import X
from Xlib.ext import xtest

from harness.cases import Cases, output_folder
from harness.picture_match import RenderedSteps, until_a_rendered_picture
from harness.png_pixels import save_png
from harness.xharness import check, find_mapped_window, labelled, window_screenshot
from wine.wine_tests import (ENDING, WineDemo, check_windows_program, ends_with_status_0, tool,
                              wine_for_the_case)

SCR = None
HOST = None
OUTPUT = None
saver_test = Cases()


class WineSaver(WineDemo):
    """swirl.scr under Wine with the arguments Windows would give it; stderr goes to a file."""

    def __init__(self, server, wine, args):
        wine.runs += 1
        super().__init__(server, SCR, wine.env(), os.path.join(wine.folder, f"saver-{wine.runs}.log"), args)


def full_screen(server, wine, args=("/s",)):
    saver = WineSaver(server, wine, args)
    saver.find_window(timeout=30)
    server.wait_for(lambda: saver.size() == (1280, 1024), f"not full screen: {saver.size()}", timeout=10)
    saver.focus()
    check(saver.stays_running(1.0), f"the saver ended by itself: {saver.stderr()}")
    return saver


def move_pointer(server, x, y):
    xtest.fake_input(server.x, X.MotionNotify, x=x, y=y)
    server.x.sync()


@saver_test()
def case_full_screen_ends_on_a_key(server, wine):
    """/s (and /S, -s) fills the screen with the picture, to the pixel, and any key ends it,
    Shift alone too."""
    with RenderedSteps() as rendered:
        pictures = rendered.pictures(120, 120, 1000)
        for args, key in ((["/s"], "a"), (["/S"], "Shift_L"), (["-s"], "Escape")):
            move_pointer(server, 640, 512)
            saver = full_screen(server, wine, args)
            if args == ["/s"]:
                steps, shot = until_a_rendered_picture(lambda: window_screenshot(saver.window), pictures, "/s", 20)
                print(f"/s: the screen equals swirl-render's picture after {steps} steps, 0 pixels differ")
                save_png(OUTPUT, "wine-saver-full-screen", shot)
            server.chord(key)
            with labelled(f"{args} then {key}"):
                ends_with_status_0(saver)


@saver_test()
def case_full_screen_ends_on_the_pointer(server, wine):
    """A jolt of a few pixels leaves it running; a movement or a button ends it. The saver takes
    its bearings from the first place it sees the pointer, which may already be a jolt's: every
    jolt stays within the slack of every other, and of the start."""
    move_pointer(server, 640, 512)
    saver = full_screen(server, wine)
    for x, y in ((642, 512), (640, 514), (638, 510)):
        move_pointer(server, x, y)
        check(saver.stays_running(0.3), f"a jolt to {x},{y} ended it")
    check(saver.stays_running(ENDING), "a jolt ended it")
    move_pointer(server, 700, 560)
    ends_with_status_0(saver)
    move_pointer(server, 640, 512)
    saver = full_screen(server, wine)
    xtest.fake_input(server.x, X.ButtonPress, 1)
    xtest.fake_input(server.x, X.ButtonRelease, 1)
    server.x.sync()
    ends_with_status_0(saver)


def find_by_title(server, title):
    return server.wait_for(lambda: find_mapped_window(server.root, lambda window: window.get_wm_name() == title),
                           f"no window {title!r}", timeout=30, interval=0.05)


@contextlib.contextmanager
def preview_host(server, wine, width, height):
    """The test's preview window; yields (process, its handle, its X window)."""
    host = subprocess.Popen([tool("wine"), HOST, str(width), str(height)], env=wine.env(), stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    server.processes.append(host)
    try:
        handle = host.stdout.readline().strip()
        check(handle.isdigit(), f"the preview host gave no window handle: {handle!r}")
        yield host, handle, find_by_title(server, "preview host")
    finally:
        if host.poll() is None:
            host.stdin.close()
            host.wait(timeout=30)


@saver_test()
def case_preview_until_its_window_goes(server, wine):
    """/p HWND and /p:HWND put a child window of the saver's own into the window given, at its size
    and following it, and end with status 0 when that window is destroyed. (Wine shows nothing of
    what one process draws into another's window: the picture in a small window is checked under
    X11, by saver_tests.py, where the same code reduces it.)"""
    for form in ("/p", "/p:"):
        with preview_host(server, wine, 152, 112) as (host, handle, window):
            def children():
                host.stdin.write("children\n")
                host.stdin.flush()
                return host.stdout.readline().split()

            args = ["/p", handle] if form == "/p" else [f"/p:{handle}"]
            saver = WineSaver(server, wine, args)
            server.wait_for(lambda: not saver.running() or children() == ["1", "152x112"],
                            f"{args}: no child window of the preview's size: {children()}", timeout=30, interval=0.1)
            check(saver.stays_running(0.5), f"{args}: the saver ended while its window was there: {saver.stderr()}")
            host.stdin.write("resize 200 120\n")
            host.stdin.flush()
            server.wait_for(lambda: children() == ["1", "200x120"], f"{args}: the child did not follow the resize: "
                            f"{children()}", timeout=10, interval=0.1)
            host.stdin.write("destroy\n")
            host.stdin.flush()
            with labelled(f"{args}, the window destroyed"):
                ends_with_status_0(saver)
            check(host.poll() is None, "the preview host ended with its window")


@saver_test()
def case_preview_of_a_gone_window_fails_quietly(server, wine):
    """/p with a window that has gone already (the settings' dialog closed first) ends at once
    with status 1 and its line on stderr, and no box: Windows starts a preview unattended, and a
    box would wait there for a click no one gives."""
    with preview_host(server, wine, 152, 112) as (host, handle, window):
        host.stdin.write("destroy\n")
        host.stdin.flush()
        server.wait_for(lambda: find_mapped_window(server.root, lambda found: found.get_wm_name() == "preview host") is None,
                        "the preview window stayed", timeout=10, interval=0.05)
        saver = WineSaver(server, wine, ["/p", handle])
        try:
            status = saver.wait_exit(timeout=30)
        finally:
            boxes = find_mapped_window(server.root, lambda found: found.get_wm_name() == "swirl")
        check(boxes is None, "a box came up for the preview's failure")
        check(status == 1, f"exit status {status}: {saver.stderr()}")
        check(f"no window {handle}" in saver.stderr(), f"the line does not say why: {saver.stderr()}")


@saver_test()
def case_settings_say_there_are_none(server, wine):
    """/c, /c:HWND and no argument at all show a box (and nothing else) until it is dismissed."""
    for args in (["/c"], ["/c:1234"], []):
        saver = WineSaver(server, wine, args)
        box = find_by_title(server, "swirl")
        check(saver.stays_running(ENDING), f"{args}: the box went by itself")
        geometry = box.get_geometry()
        check(geometry.width < 800 and geometry.height < 400, f"{args}: a window of {geometry.width} x {geometry.height}")
        box.set_input_focus(X.RevertToParent, X.CurrentTime)
        server.x.sync()
        server.chord("Return")
        with labelled(args):
            ends_with_status_0(saver)


@saver_test(display=False)
def case_shipped_in_the_zip(server, wine):
    """The zip beside swirl.exe holds swirl.scr, the same program the tests run: windowed,
    importing only what Windows has, and named for Windows' list of screen savers."""
    zips = glob.glob(os.path.join(os.path.dirname(SCR), "swirl-*-windows-x64.zip"))
    check(len(zips) == 1, f"zips beside {SCR}: {zips}")
    with zipfile.ZipFile(zips[0]) as archive:
        check("swirl.scr" in archive.namelist(), f"the zip holds {archive.namelist()}")
        with open(SCR, "rb") as built:
            check(archive.read("swirl.scr") == built.read(), "the zip's swirl.scr is not the one built")
    check_windows_program(SCR)
    # Windows lists a saver by string 1 of its resources, by its file name without one.
    resources = subprocess.run(["x86_64-w64-mingw32-windres", "-i", SCR, "-O", "rc"], capture_output=True, text=True,
                               timeout=60)
    check(resources.returncode == 0, f"windres: {resources.stderr}")
    check('1, "Swirl (palette demo)"' in resources.stdout, f"no name for the list of savers: {resources.stdout[:500]}")


@contextlib.contextmanager
def wine_in_x_server(arguments, options):
    """SWIRL_SCR PREVIEW_HOST TEMPLATE [OUTPUT_DIR]."""
    global SCR, HOST, OUTPUT
    SCR, HOST, template = os.path.abspath(arguments[0]), os.path.abspath(arguments[1]), arguments[2]
    OUTPUT = output_folder(arguments, 3)
    with wine_for_the_case(options, template) as given:
        yield given


if __name__ == "__main__":
    sys.exit(saver_test.main("SWIRL_SCR PREVIEW_HOST CASE TEMPLATE [OUTPUT_DIR]", wine_in_x_server))
