# SPDX-License-Identifier: MIT
"""The Windows build, swirl.exe, under Wine in an Xvfb of its own, driven as the Linux window
tests drive the Linux build: real key events, close requests and screenshots.

    python3 wine_tests.py --list                      the cases, for CMake
    python3 wine_tests.py --make-prefix DIR           a fresh Wine prefix, the cases' template
    python3 wine_tests.py SWIRL_EXE WINDOW_PROBE CASE TEMPLATE [OUTPUT_DIR]

Each case runs in a prefix of its own, an overlay on the template in a mount namespace of its own
(only what Wine writes is kept, beside the case), with its own wineserver, and ends what it
started: the demo and Xvfb by their pid, the wineserver of its prefix by `wineserver -k`.
"""

import contextlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from Xlib import X, protocol
from Xlib.ext import xtest

from harness import window_contract as contract
from harness.cases import Cases, Skip, cannot_run, output_folder, program
from harness.own_mounts import overlay, private_mount_namespace
from harness.picture_match import RAMP_BACKGROUND, RenderedSteps, background, closest_step, matching_step
from harness.png_pixels import read_png, save_png
from harness.xharness import PROMPTLY, Demo, TestFailure, XServer, check

EXE = None
PROBE = None
OUTPUT = None
# @wine_test() declares a case; with display=False it gets no X server and no Wine prefix.
wine_test = Cases()

# What Windows itself provides; a DLL of the compiler's run-time or SDL's own would be missing
# on a machine that has only swirl.exe.
WINDOWS_DLLS = {
    "advapi32.dll", "cfgmgr32.dll", "comdlg32.dll", "dwmapi.dll", "gdi32.dll", "hid.dll", "imm32.dll",
    "kernel32.dll", "msvcrt.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "setupapi.dll", "shell32.dll",
    "shlwapi.dll", "user32.dll", "uxtheme.dll", "version.dll", "winmm.dll",
}
WINDOWS_GUI = 2
# With no window manager to confirm it, Wine takes 2 s to take a closing program's window down,
# and the process ends only then: "still running" means something only after longer than that.
ENDING = 2.5


def tool(name):
    """A program of Wine's, found on PATH: a case without it cannot run."""
    return program(name, "wine and wine64")


def wine_environment(server, prefix):
    # Wine's own errors only, so a failure can say what Wine saw. No Mono or Gecko to offer and
    # no menu entries to write for the desktop: the demo needs none.
    return server.env(WINEPREFIX=prefix, WINEDEBUG="-all,err+all",
                      WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")


def end_wineserver(env):
    subprocess.run([tool("wineserver"), "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=30)


class WineDemo(Demo):
    """The demo under Wine; what Wine and the demo write to stderr goes to a file, which cannot
    fill up and stall them as an unread pipe would."""

    def __init__(self, server, exe, env, log, args=()):
        self.server, self.window, self.log = server, None, log
        self.started = time.monotonic()
        with open(log, "wb") as errors:
            self.process = subprocess.Popen([tool("wine"), exe, *args], env=env, stdout=subprocess.DEVNULL, stderr=errors)
        server.processes.append(self.process)

    def stderr(self):
        with open(self.log, errors="replace") as errors:
            return errors.read()[-2000:]


class Wine:
    """The template prefix for one case: in a mount namespace of the case's own, an overlay
    that shows the template, which stays as it is, and keeps only what Wine writes, in a folder
    that goes with the case. Where no namespace can be made, a copy of the template."""

    def __init__(self, server, template):
        tool("wine")  # before the prefix: without Wine there is nothing to run in it
        self.server = server
        self.folder = tempfile.mkdtemp(prefix="swirl-wine-")
        self.prefix = os.path.join(self.folder, "prefix")
        self.runs = 0
        writes = os.path.join(self.folder, "writes")
        os.makedirs(writes)
        self.mounts = []
        if not private_mount_namespace():
            failed = "cannot make a mount namespace of the case's own here"
        else:  # what Wine writes on the case's folder; where it cannot be an overlay's upper layer, on a tmpfs
            failed = overlay(template, writes, self.prefix)
            if failed:
                failed = overlay(template, writes, self.prefix, on_tmpfs=True)
                self.mounts = [writes] if not failed else []
            self.mounts = [] if failed else [self.prefix, *self.mounts]
        if failed:
            print(f"the prefix is a copy of the template ({failed})")
            subprocess.run(["cp", "-a", template, self.prefix], check=True)

    def env(self):
        return wine_environment(self.server, self.prefix)

    def run(self, exe=None):
        """The demo started, its window found and given the keyboard."""
        self.runs += 1
        demo = WineDemo(self.server, exe or EXE, self.env(), os.path.join(self.folder, f"run-{self.runs}.log"))
        demo.find_window(timeout=30)
        demo.focus()
        return demo

    def copy_alone(self, name):
        """swirl.exe by another name in a folder of its own, with nothing beside it."""
        folder = tempfile.mkdtemp(dir=self.folder)
        copy = os.path.join(folder, name)
        shutil.copy(EXE, copy)
        return copy

    def close(self):
        try:
            end_wineserver(self.env())
        finally:
            for mount in self.mounts:  # the overlay first: the template below it stays
                subprocess.run(["umount", mount], check=False)
            shutil.rmtree(self.folder, ignore_errors=True)


def ends_with_status_0(demo):
    """Status 0 only: Wine writes lines of its own to stderr."""
    status = demo.wait_exit()
    check(status == 0, f"exit status {status}: {demo.stderr()}")


def pe_header(path):
    """The subsystem and the imported DLLs' names of a 64-bit PE file."""
    with open(path, "rb") as source:
        data = source.read()
    check(data[:2] == b"MZ", f"{path} is not a Windows program")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    check(data[pe:pe + 4] == b"PE\0\0", f"{path} has no PE header")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    check(struct.unpack_from("<H", data, optional)[0] == 0x20B, f"{path} is not a 64-bit (PE32+) program")
    subsystem = struct.unpack_from("<H", data, optional + 68)[0]
    imports_rva = struct.unpack_from("<I", data, optional + 112 + 8)[0]
    table = []
    for i in range(sections):
        size, rva, _, raw = struct.unpack_from("<IIII", data, optional + optional_size + i * 40 + 8)
        table.append((rva, max(size, 1), raw))

    def offset(address):
        for rva, size, raw in table:
            if rva <= address < rva + size:
                return address - rva + raw
        raise TestFailure(f"address {address:#x} is in no section")

    names = []
    descriptor = offset(imports_rva)
    while True:
        name_rva = struct.unpack_from("<I", data, descriptor + 12)[0]
        if name_rva == 0:
            break
        start = offset(name_rva)
        names.append(data[start:data.index(b"\0", start)].decode())
        descriptor += 20
    return subsystem, names


def check_windows_program(path):
    """A windowed 64-bit program that imports only what Windows itself has."""
    subsystem, dlls = pe_header(path)
    check(subsystem == WINDOWS_GUI, f"subsystem {subsystem}: not a windowed program (2)")
    check(dlls, "imports nothing: not a Windows program")
    foreign = sorted(name for name in dlls if name.lower() not in WINDOWS_DLLS)
    check(not foreign, f"imports DLLs that Windows does not have: {foreign}")


@wine_test(display=False)
def case_pe_header(_server, _wine):
    check_windows_program(EXE)


@wine_test()
def case_title_from_file_name(server, wine):
    demo = wine.run(wine.copy_alone("my.demo.exe"))
    check(demo.title() == "my.demo", f"my.demo.exe gave the title {demo.title()!r}")
    server.chord("x")
    ends_with_status_0(demo)


# ---- the maximise box: a window of fixed size offers it, and it goes full screen

WS_MAXIMIZEBOX, WS_THICKFRAME = 0x10000, 0x40000


class WindowProbe:
    """tests/wine/window_probe.c, cross-built by CMake (PROBE) and run beside the demo (in Wine's
    own desktop, when one is named): the window's style and size, its maximise box, SC_MAXIMIZE."""

    def __init__(self, wine, desktop=None):
        self.exe, self.wine, self.desktop = PROBE, wine, desktop

    def run(self, *args):
        desktop = ["explorer", f"/desktop={self.desktop}"] if self.desktop else []
        answer = subprocess.run([tool("wine"), *desktop, self.exe, *args, "swirl"], env=self.wine.env(),
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30)
        return answer.returncode, answer.stdout.decode().strip()

    def style(self):
        """The style bits and the client area (width, height), or None without the window."""
        code, said = self.run("style")
        if code != 0 or not said.startswith("style="):  # in a desktop the status is explorer's
            return None
        style, client = said.split()
        width, height = client.removeprefix("client=").split("x")
        return int(style.removeprefix("style="), 16), (int(width), int(height))

    def wait_for_size(self, size, what):
        return self.wine.server.wait_for(lambda: (lambda seen: seen and seen[1] == size and seen)(self.style()),
                                         f"{what}: the window's client area is not {size}: {self.style()}", timeout=15,
                                         interval=0.2)


def offers_maximise(style, what):
    check(style & WS_MAXIMIZEBOX, f"{what}: no maximise box (style {style:#x})")
    check(not style & WS_THICKFRAME, f"{what}: a sizing frame (style {style:#x})")


@wine_test()
def case_maximise_goes_full_screen(server, wine):
    """SC_MAXIMIZE, as the maximise box sends it, switches to full screen; Alt+Enter comes back
    to a window that offers it again."""
    probe = WindowProbe(wine)
    demo = wine.run()
    style, _ = probe.wait_for_size((320, 200), "at start")
    offers_maximise(style, "at start")
    for round_trip in ("first", "second"):
        check(probe.run("maximise")[0] == 0, "SC_MAXIMIZE could not be sent")
        demo.focus()
        server.wait_for(lambda: demo.size() == (1280, 1024), f"{round_trip} maximise: no full screen: {demo.size()}",
                        timeout=10)
        server.chord("Alt_L", "Return")
        style, _ = probe.wait_for_size((320, 200), f"{round_trip} Alt+Enter")
        offers_maximise(style, f"back from full screen the {round_trip} time")
    check(demo.running(), "maximising ended the demo")
    server.chord("q")
    ends_with_status_0(demo)


@wine_test()
def case_maximise_box_in_wines_desktop(server, wine):
    """In Wine's own desktop, where Wine draws the frame: a click on the maximise box goes full
    screen, filling the desktop."""
    desktop = "swirl-test,1024x768"
    probe = WindowProbe(wine, desktop)
    explorer = subprocess.Popen([tool("wine"), "explorer", f"/desktop={desktop}", EXE], env=wine.env(),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    server.processes.append(explorer)
    # The desktop first: a second explorer that comes while the first makes it can hang.
    screen = server.wait_for(lambda: [w for w in server.root.query_tree().children
                                      if (w.get_wm_name() or "").startswith("swirl-test")], "no Wine desktop window",
                             timeout=30)[0]
    style, _ = probe.wait_for_size((320, 200), "at start")
    offers_maximise(style, "at start")
    # (Run in a desktop, the probe's exit status is explorer's: what it prints tells.)
    where = server.wait_for(lambda: probe.run("button")[1], "Wine draws no maximise box on the window", timeout=15,
                            interval=0.2)
    x, y = map(int, where.split())
    origin = screen.translate_coords(server.root, 0, 0)
    xtest.fake_input(server.x, X.MotionNotify, x=x - origin.x, y=y - origin.y)
    xtest.fake_input(server.x, X.ButtonPress, 1)
    xtest.fake_input(server.x, X.ButtonRelease, 1)
    server.x.sync()
    probe.wait_for_size((1024, 768), "a click on the maximise box")
    screen.set_input_focus(X.RevertToParent, X.CurrentTime)
    server.chord("q")
    server.wait_for(lambda: probe.style() is None, "q did not end the demo in Wine's desktop", timeout=15, interval=0.2)


def repeat_key(demo, name):
    """A held key's auto-repeat, sent to the window: Xvfb repeats no key held since before Wine's
    window had the focus, where Windows itself would."""
    server = demo.server
    event = protocol.event.KeyPress(time=X.CurrentTime, root=server.root, window=demo.window, same_screen=1,
                                    child=X.NONE, root_x=0, root_y=0, event_x=0, event_y=0, state=0,
                                    detail=server.keycode(name))
    demo.window.send_event(event, event_mask=X.KeyPressMask)
    server.x.sync()


@wine_test()
def case_key_held_before_the_window_appears(server, wine):
    server.press("Return")
    try:
        demo = wine.run()
        for _ in range(10):
            repeat_key(demo, "Return")
            time.sleep(0.05)
        check(demo.stays_running(ENDING), "the held key ended the demo")
    finally:
        server.release("Return")
    check(demo.stays_running(ENDING), "releasing the held key ended the demo")
    server.chord("Return")
    ends_with_status_0(demo)


@wine_test()
def case_key_held_after_the_window_appears(server, wine):
    demo = wine.run()
    server.press("a")
    try:
        status = demo.wait_exit(10)
    finally:
        server.release("a")
    check(status == 0, f"exit status {status}")


@wine_test()
def case_window_shows_the_page(server, wine):
    """Screenshots a second or more in come to equal swirl-render's picture at some step, to the
    pixel, within the one generous bound: a refresh may land between two lines of one step. Two
    exact ones a second apart give the cycle rate under Wine, a figure printed, not asserted."""
    with RenderedSteps() as rendered:
        cycles = rendered.pictures(120, 120, 1600)
        demo = wine.run()
        server.wait_for(lambda: background(demo.screenshot()) == RAMP_BACKGROUND, "the window shows no picture",
                        timeout=10)
        time.sleep(1.0)
        exact, looks = [], []
        deadline = time.monotonic() + PROMPTLY
        while len(exact) < 2 and time.monotonic() < deadline:
            if exact:
                time.sleep(max(0.0, exact[0][0] + 1.0 - time.monotonic()))
            taken, shot = time.monotonic(), demo.screenshot()
            steps = matching_step(shot, cycles)
            difference = 0
            if steps is None:  # no cycle's end: any step of the cycles about it
                steps, difference = closest_step(shot, rendered, 1600)
            looks.append((taken - demo.started, steps, difference))
            if difference == 0:
                exact.append((taken, steps))
            else:
                save_png(OUTPUT, "wine-screenshot", shot)
        server.chord("q")
        ends_with_status_0(demo)
    for at, steps, difference in looks:
        print(f"at {at:.2f} s the screenshot matches step {steps} but for {difference} pixels")
    check(exact, f"no screenshot matches a rendered step exactly: {looks}")
    if len(exact) >= 2:
        (first_time, first_steps), (last_time, last_steps) = exact[0], exact[-1]
        print(f"cycles per second under Wine: {(last_steps - first_steps) / 120 / (last_time - first_time):.1f}")


# ---- the window contract (harness/window_contract.py) under Wine

class OnWine(contract.OnXServer):
    """The demo under Wine in the case's Xvfb, keys through XTEST. Wine takes 2 s to end a
    program: "still running" means something only after longer than that."""

    name = "wine"
    ending = ENDING
    signals = ()
    stroke_gap = 0.0  # Wine loses track of Num Lock when its presses come that far apart from a program ending

    def __init__(self, server, wine):
        self.server, self.wine, self.output = server, wine, OUTPUT

    def start(self, alone=False):
        demo = self.wine.run(self.wine.copy_alone("swirl.exe") if alone else None)
        demo.started_at = time.monotonic()
        return demo

    def ends(self, demo):
        ends_with_status_0(demo)

    def check_icon(self, demo):
        """The program's own icon, which Windows scales to 32 x 32 for it; with none, Wine would
        show its own, partly transparent."""
        images = demo.icon_images()

        def checking():
            check((32, 32) in images, f"_NET_WM_ICON holds {sorted(images)}")
            shown = images[(32, 32)]
            check(all(pixel >> 24 == 0xFF for pixel in shown), "the icon is not the program's own: parts are transparent")
            _, _, rows = read_png(os.environ["SWIRL_ICON_32"])
            expected = [channel for row in rows for pixel in row for channel in pixel]
            got = [pixel >> shift & 0xFF for pixel in shown for shift in (16, 8, 0)]
            mean_difference = sum(abs(a - b) for a, b in zip(expected, got)) / len(expected)
            check(mean_difference < 25, f"the icon differs from the 32 x 32 icon file by {mean_difference:.1f} a channel")
        return checking

    @staticmethod
    def layout_options(layout):
        return {"layout": layout} if layout != "us" else {}  # before Wine starts: it reads the layout once


# Signals reach Wine's loader, not a Windows program; the picture and the display have cases of
# their own here (window_shows_the_page, the maximise box).
contract.declare(wine_test, OnWine, leave_out=("signals_end_it", "window_stays_exact", "full_screen_stays_exact",
                                               "display_lost"))


def make_prefix(folder):
    """A fresh prefix: wineboot with a display of its own, then wait for its wineserver to end."""
    shutil.rmtree(folder, ignore_errors=True)
    try:
        with XServer() as server:
            env = wine_environment(server, folder)
            try:
                started = time.monotonic()
                subprocess.run([tool("wineboot"), "-i"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               check=True, timeout=180)
                subprocess.run([tool("wineserver"), "-w"], env=env, timeout=60)
                print(f"made the Wine prefix {folder} in {time.monotonic() - started:.1f} s")
            finally:
                end_wineserver(env)
    except Skip as why:
        return cannot_run("prefix", why)
    return 0


@contextlib.contextmanager
def wine_for_the_case(options, template):
    """(server, wine): an Xvfb of the case's own, with the keyboard layout its options name, and a
    copy of the template prefix, both ended, and the copy removed, after the case; (None, None)
    for a case declared with display=False."""
    if not options.get("display", True):
        yield (None, None)
        return
    with XServer() as server:
        if options.get("layout"):
            server.set_layout(options["layout"])  # before Wine starts: it reads the layout once
        wine = Wine(server, template)
        try:
            yield server, wine
        finally:
            wine.close()


@contextlib.contextmanager
def wine_in_x_server(arguments, options):
    """SWIRL_EXE WINDOW_PROBE TEMPLATE [OUTPUT_DIR]: the program, the window probe, the prefix to copy,
    where failures' screenshots go."""
    global EXE, PROBE, OUTPUT
    EXE, PROBE, template = os.path.abspath(arguments[0]), os.path.abspath(arguments[1]), arguments[2]
    OUTPUT = output_folder(arguments, 3)
    with wine_for_the_case(options, template) as given:
        yield given


if __name__ == "__main__":
    if sys.argv[1:2] == ["--make-prefix"]:
        sys.exit(make_prefix(sys.argv[2]))
    sys.exit(wine_test.main("SWIRL_EXE WINDOW_PROBE CASE TEMPLATE [OUTPUT_DIR]", wine_in_x_server))
