# SPDX-License-Identifier: MIT
"""The Windows build, swirl.exe, under Wine in an Xvfb of its own, driven as the Linux window
tests drive the Linux build: real key events, close requests and screenshots.

    python3 wine_tests.py --list                      the cases, for CMake
    python3 wine_tests.py --make-prefix DIR           a fresh Wine prefix, the cases' template
    python3 wine_tests.py SWIRL_EXE CASE TEMPLATE [OUTPUT_DIR]

Each case runs in a copy of the template prefix of its own, with its own wineserver, and ends
what it started: the demo and Xvfb by their pid, the wineserver of its prefix by `wineserver -k`.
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

from harness.cases import Cases, Skip, cannot_run
from harness.picture_match import RAMP_BACKGROUND, RenderedSteps, background, closest_step
from harness.png_pixels import read_png, write_png
from harness.xharness import Demo, TestFailure, XServer, check

EXE = None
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
    path = shutil.which(name)
    check(path, f"{name} is not installed (Debian: wine and wine64)")
    return path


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

    def __init__(self, server, exe, env, log):
        self.server, self.window, self.log = server, None, log
        with open(log, "wb") as errors:
            self.process = subprocess.Popen([tool("wine"), exe], env=env, stdout=subprocess.DEVNULL, stderr=errors)
        server.processes.append(self.process)

    def stderr(self):
        with open(self.log, errors="replace") as errors:
            return errors.read()[-2000:]


class Wine:
    """A copy of the template prefix for one case, in a folder that goes with it."""

    def __init__(self, server, template):
        self.server = server
        self.folder = tempfile.mkdtemp(prefix="swirl-wine-")
        self.prefix = os.path.join(self.folder, "prefix")
        self.runs = 0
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
            shutil.rmtree(self.folder, ignore_errors=True)


def ends_with_status_0(demo, timeout=10.0):
    status = demo.wait_exit(timeout)
    check(status == 0, f"exit status {status}: {demo.stderr()}")


def save(name, rows):
    if OUTPUT:
        write_png(os.path.join(OUTPUT, name + ".png"), rows)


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


@wine_test(display=False)
def case_pe_header(_server, _wine):
    subsystem, dlls = pe_header(EXE)
    check(subsystem == WINDOWS_GUI, f"subsystem {subsystem}: not a windowed program (2)")
    check(dlls, "imports nothing: not a Windows program")
    foreign = sorted(name for name in dlls if name.lower() not in WINDOWS_DLLS)
    check(not foreign, f"imports DLLs that Windows does not have: {foreign}")


@wine_test()
def case_window_appears(server, wine):
    demo = wine.run(wine.copy_alone("swirl.exe"))
    check(demo.title() == "swirl", f"title {demo.title()!r}")
    check(demo.size() == (320, 200), f"client area {demo.size()}")
    server.chord("a")
    ends_with_status_0(demo)


@wine_test()
def case_window_icon(server, wine):
    """The window carries the program's own icon, which Windows scales to 32 x 32 for it; with
    none, Wine would show its own, partly transparent."""
    demo = wine.run()
    images = demo.icon_images()
    server.chord("q")
    ends_with_status_0(demo)
    check((32, 32) in images, f"_NET_WM_ICON holds {sorted(images)}")
    shown = images[(32, 32)]
    check(all(pixel >> 24 == 0xFF for pixel in shown), "the icon is not the program's own: parts are transparent")
    _, _, rows = read_png(os.environ["SWIRL_ICON_32"])
    expected = [channel for row in rows for pixel in row for channel in pixel]
    got = [pixel >> shift & 0xFF for pixel in shown for shift in (16, 8, 0)]
    mean_difference = sum(abs(a - b) for a, b in zip(expected, got)) / len(expected)
    check(mean_difference < 25, f"the icon differs from the 32 x 32 icon file by {mean_difference:.1f} a channel")


@wine_test()
def case_title_from_file_name(server, wine):
    demo = wine.run(wine.copy_alone("my.demo.exe"))
    check(demo.title() == "my.demo", f"my.demo.exe gave the title {demo.title()!r}")
    server.chord("x")
    ends_with_status_0(demo)


@wine_test()
def case_keys_end_it(server, wine):
    for key in (["a"], ["Escape"], ["Return"], ["Control_L", "c"]):
        demo = wine.run()
        server.chord(*key)
        try:
            ends_with_status_0(demo)
        except TestFailure as failure:
            raise TestFailure(f"{'+'.join(key)}: {failure}")


@wine_test()
def case_close_request_ends_it(server, wine):
    demo = wine.run()
    demo.send_close_request()
    ends_with_status_0(demo)


@wine_test()
def case_keys_that_do_not_end_it(server, wine):
    demo = wine.run()
    chords = (["Alt_L", "F4"], ["Alt_L", "a"], ["F10"], ["Shift_L"], ["Alt_L"], ["Alt_L", "F4"])
    for chord in chords:
        server.chord(*chord)
        check(demo.stays_running(0.3), f"{'+'.join(chord)} ended the demo")
    check(demo.stays_running(ENDING), f"one of {chords} ended the demo")
    server.chord("q")
    ends_with_status_0(demo)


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
    """Screenshots a few seconds in equal swirl-render's picture at some step, to the pixel."""
    demo = wine.run()
    server.wait_for(lambda: background(demo.screenshot()) == RAMP_BACKGROUND, "the window shows no picture",
                    timeout=10)
    shots = []
    for _ in range(3):
        time.sleep(1.0)
        taken = time.monotonic()
        shots.append((taken, demo.screenshot()))
    server.chord("q")
    ends_with_status_0(demo)
    save("wine-screenshot", shots[0][1])
    with RenderedSteps() as rendered:
        matches = [(taken, *closest_step(rows, rendered, 1600)) for taken, rows in shots]
    for taken, steps, difference in matches:
        print(f"at {taken - shots[0][0]:.2f} s the screenshot matches step {steps} but for {difference} pixels")
    exact = [(taken, steps) for taken, steps, difference in matches if difference == 0]
    # A refresh may land between two lines of one step: one of three pictures is enough.
    check(exact, f"no screenshot matches a rendered step exactly: {matches}")
    if len(exact) >= 2:
        (first_time, first_steps), (last_time, last_steps) = exact[0], exact[-1]
        print(f"cycles per second under Wine: {(last_steps - first_steps) / 120 / (last_time - first_time):.1f}")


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
def wine_in_x_server(arguments, options):
    """SWIRL_EXE TEMPLATE [OUTPUT_DIR]: the program, the prefix to copy, where failures' screenshots go."""
    global EXE, OUTPUT
    EXE, template = os.path.abspath(arguments[0]), arguments[1]
    OUTPUT = arguments[2] if len(arguments) > 2 else None
    if OUTPUT:
        os.makedirs(OUTPUT, exist_ok=True)
    if not options.get("display", True):
        yield (None, None)
        return
    with XServer() as server:
        wine = Wine(server, template)
        try:
            yield (server, wine)
        finally:
            wine.close()


if __name__ == "__main__":
    if sys.argv[1:2] == ["--make-prefix"]:
        sys.exit(make_prefix(sys.argv[2]))
    sys.exit(wine_test.main("SWIRL_EXE CASE TEMPLATE [OUTPUT_DIR]", wine_in_x_server))
