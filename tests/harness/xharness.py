# SPDX-License-Identifier: MIT
"""Runs the real swirl binary in an X server of its own and drives it like a person would:
real key events through XTEST, real close requests, screenshots of the window.

Every process it starts (Xvfb, a window manager, the demo) it ends itself, by its pid.
"""

import contextlib
import os
import random
import select
import selectors
import socket
import subprocess
import threading
import time

import numpy
from Xlib import X, XK, Xatom, display, protocol
from Xlib.ext import xtest

from harness import cases

XK.load_keysym_group("xkb")  # ISO_Level3_Shift, the dead keys
XK.load_keysym_group("xf86")  # the media keys, and F13 to F24 as evdev names them (XF86_Tools)


class TestFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


@contextlib.contextmanager
def labelled(label):
    """A failure inside says which row of a case's table it is about: "LABEL: what failed"."""
    try:
        yield
    except TestFailure as failure:
        raise TestFailure(f"{label}: {failure}")


# How long a test waits for what should happen at once (an exit, a line on stderr): generous for
# a loaded 2-core machine under ASan, and still shorter than the demo's own longest wait for a
# display (15 s), which a case that hangs would run into. How fast it happens is a benchmark
# figure: the cases print it, and assert only that it ends.
PROMPTLY = 10.0


def wait_for(condition, message, timeout=PROMPTLY, interval=0.01):
    """condition()'s first true value, asked every `interval` s; a failure saying `message` after `timeout` s."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(interval)
    raise TestFailure(message)


def ends_with_status_0(demo):
    """The demo (or the saver) ends promptly, with status 0 and nothing on stderr."""
    status = demo.wait_exit(PROMPTLY)
    check(status == 0, f"exit status {status}: {demo.stderr()}")
    check(demo.stderr() == "", f"the demo wrote to stderr: {demo.stderr()!r}")


def ends_with_one_line(demo, since, what, program="swirl"):
    """The demo ends promptly after `since` with status 1 and one line "swirl: ..." (the
    program's own name first): the line."""
    try:
        code = demo.wait_exit()
    except TestFailure:
        raise TestFailure(f"{what}: still running {time.monotonic() - since:.0f} s on")
    took = time.monotonic() - since
    message = demo.stderr()
    check(code == 1, f"{what}: exit status {code}, not 1: {message!r}")
    check(message.count("\n") == 1 and message.startswith(f"{program}: "), f"{what}: message {message!r}")
    print(f"{what}: ended {took * 1000:.0f} ms after the fault: {message.strip()}")
    return message


def find_mapped_window(root, matches):
    """The first viewable window at or below root that matches(window) accepts, or None."""
    def search(window):
        try:
            if matches(window) and window.get_attributes().map_state == X.IsViewable:
                return window
            children = window.query_tree().children
        except Exception:  # windows come and go while we look
            return None
        for child in children:
            found = search(child)
            if found:
                return found
        return None
    return search(root)


# Between the strokes of a row: a fast typist's, and a round of the demo's events many times over.
STROKE_GAP = 0.1


def strokes_of(row):
    """A row of a key table, "AltGr+q, dead_acute, e", as its strokes: [["AltGr", "q"], ...]."""
    return [stroke.split("+") for stroke in row.split(", ")]


# The programs the harness runs besides the demo, and the Debian packages that have them.
PACKAGES = {"Xvfb": "xvfb", "openbox": "openbox", "xauth": "xauth", "setxkbmap": "x11-xkb-utils"}


def program(name):
    """The path of a program the harness runs, found on PATH: a case without it cannot run."""
    return cases.program(name, PACKAGES[name])


def without_display(*more):
    """This process's environment without a display to go to (DISPLAY, WAYLAND_DISPLAY,
    SDL_VIDEODRIVER), nor any of the further variables named."""
    return {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", *more)}


def end_process(process):
    """Ends a process the test started (by its pid): asked first, killed after 5 s."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class XServer:
    """An Xvfb on a free display, optionally with a window manager. With listen_tcp it also takes
    connections on 127.0.0.1 (for proxies of the tests' own); with auth_file it lets in only
    clients that hold a cookie of that file (made here, for the harness's own connection). With
    second_screen=(width, height) it has a screen 1 of that size beside screen 0."""

    def __init__(self, width=1280, height=1024, window_manager=False, depth=24, listen_tcp=False, auth_file=None,
                 second_screen=None):
        # Every program looked up before any starts: a case that cannot run leaves nothing behind.
        xvfb = program("Xvfb")
        manager = program("openbox") if window_manager else None
        if auth_file:
            program("xauth")
        self.processes = []
        try:  # what started is ended, whatever goes wrong on the way
            self._start(xvfb, manager, width, height, depth, listen_tcp, auth_file, second_screen)
        except BaseException:
            self.close()
            raise

    def _start(self, xvfb, manager, width, height, depth, listen_tcp, auth_file, second_screen):
        read_end, write_end = os.pipe()
        options = ["-listen", "tcp"] if listen_tcp else ["-nolisten", "tcp"]
        if second_screen:
            options += ["-screen", "1", f"{second_screen[0]}x{second_screen[1]}x{depth}"]
        cookie = os.urandom(16).hex()
        try:
            if auth_file:
                self._add_cookie(auth_file, ":0", cookie)  # the server takes every cookie of the file
                options += ["-auth", auth_file]
            self.processes.append(subprocess.Popen(
                [xvfb, "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x{depth}", *options],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + 10
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
                check(ready, "Xvfb did not start")
                chunk = os.read(read_end, 16)
                check(chunk, "Xvfb ended before it said its display")
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.number = int(number.decode().strip())
        self.name = f":{self.number}"
        if auth_file:
            self._add_cookie(auth_file, self.name, cookie)  # so the harness finds it by display
            saved = os.environ.get("XAUTHORITY")
            os.environ["XAUTHORITY"] = auth_file
            try:
                self.x = display.Display(self.name)
            finally:
                os.environ.pop("XAUTHORITY") if saved is None else os.environ.__setitem__("XAUTHORITY", saved)
        else:
            self.x = display.Display(self.name)
        self.root = self.x.screen().root
        if manager:
            started = subprocess.Popen([manager, "--sm-disable"], env=self.env(), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            self.processes.append(started)

            def running():
                check(started.poll() is None, f"the window manager ended at once, status {started.poll()}")
                return self.window_manager_running()
            self.wait_for(running, "the window manager did not start")

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def window_manager_running(self):
        """True once the manager manages new windows: a probe window of ours gets framed and shown."""
        if not self.root.get_full_property(self.atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType):
            return False
        probe = self.root.create_window(0, 0, 10, 10, 0, self.x.screen().root_depth)
        probe.map()
        self.x.sync()
        try:
            deadline = time.monotonic() + 1.0
            while time.monotonic() < deadline:
                if probe.query_tree().parent != self.root and probe.get_attributes().map_state == X.IsViewable:
                    return True
                time.sleep(0.01)
            return False
        finally:
            probe.destroy()
            self.x.sync()

    def env(self, **extra):
        return {**without_display(), "DISPLAY": self.name, **extra}

    def atom(self, name):
        return self.x.intern_atom(name)

    def wait_for(self, condition, message, timeout=PROMPTLY, interval=0.01):
        return wait_for(condition, message, timeout, interval)

    def keycode(self, name):
        """The key of a keysym's name. AltGr is the key of ISO_Level3_Shift that keyboards have
        (108, right of the space bar), not the virtual one the layout gives it as well (92)."""
        if name == "AltGr":
            codes = sorted(code for code, _ in self.x.keysym_to_keycodes(XK.string_to_keysym("ISO_Level3_Shift")))
            check(codes, "this layout has no AltGr")
            return codes[-1]
        code = self.x.keysym_to_keycode(XK.string_to_keysym(name))
        check(code, f"no key code for {name}")
        return code

    def press(self, name):
        xtest.fake_input(self.x, X.KeyPress, self.keycode(name))
        self.x.sync()

    def release(self, name):
        xtest.fake_input(self.x, X.KeyRelease, self.keycode(name))
        self.x.sync()

    def chord(self, *names):
        """Presses the keys in order and releases them in reverse, like a person."""
        for name in names:
            self.press(name)
        for name in reversed(names):
            self.release(name)

    @staticmethod
    def _add_cookie(path, name, cookie):
        subprocess.run([program("xauth"), "-f", path, "add", name, ".", cookie], check=True, timeout=10,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def set_layout(self, layout):
        """Gives this server's keyboard another layout (setxkbmap de) and reads its key map anew."""
        subprocess.run([program("setxkbmap"), "-display", self.name, layout], check=True, timeout=10)
        # The key map of the old connection is stale. The new one comes first: with no client
        # left, the server would reset, layout and all.
        stale, self.x = self.x, display.Display(self.name)
        stale.close()
        self.root = self.x.screen().root

    def auto_repeat(self, on):
        """Held keys repeat or not: without it, a key held and released makes no further events."""
        self.x.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOn if on else X.AutoRepeatModeOff)
        self.x.sync()

    def close(self):
        for process in reversed(self.processes):
            end_process(process)


def colours_of(window, values):
    """Pixel values as (r, g, b) through the window's colormap; a value the colormap does not
    hold is no picture of the demo's (what a window shows when nothing was drawn into it)."""
    return [tuple(colour) for colour in colour_array(window, numpy.asarray(values, dtype=numpy.uint32))]


def colour_array(window, values):
    """A numpy array of pixel values as an array of (r, g, b) bytes of the same shape, through the
    window's colormap (see colours_of)."""
    unique, where = numpy.unique(values, return_inverse=True)
    colormap = window.get_attributes().colormap
    table = numpy.zeros((len(unique), 3), dtype=numpy.uint8)
    for start in range(0, len(unique), 256):
        chunk = [int(value) for value in unique[start:start + 256]]
        try:
            answers = colormap.query_colors(chunk)
        except Exception as error:
            raise TestFailure(f"the window shows pixels that are no colour of its colormap: {error}")
        table[start:start + len(chunk)] = [(colour.red >> 8, colour.green >> 8, colour.blue >> 8) for colour in answers]
    return table[where.reshape(values.shape)]


def window_screenshot(window):
    """A window of the server's TrueColor visual (one of the test's own) as a numpy array of
    (r, g, b) bytes, read straight from its pixels. A 30-bit window's are taken at 8 bits a
    channel, the top 8 of each channel's 10: what a picture of 8 bits a channel shows as there."""
    geometry = window.get_geometry()
    image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
    if image.depth == 30:
        values = numpy.frombuffer(image.data, dtype="<u4", count=geometry.width * geometry.height)
        values = values.reshape(geometry.height, geometry.width)
        return numpy.stack([values >> 22 & 0xFF, values >> 12 & 0xFF, values >> 2 & 0xFF], axis=-1).astype(numpy.uint8)
    check(image.depth == 24, f"unexpected depth {image.depth}")
    pixels = numpy.frombuffer(image.data, dtype=numpy.uint8).reshape(geometry.height, geometry.width, 4)
    return pixels[..., 2::-1].copy()  # BGRX


class DemoProcess:
    """What every harness's demo answers of its process (self.process, stderr a pipe): whether it
    runs, its exit, and what it wrote, read once it has ended and kept (a failed look for the
    window reads it too)."""

    _said = None

    def running(self):
        return self.process.poll() is None

    def stays_running(self, seconds):
        """Whether it still runs after that many seconds (0: now), having run all along."""
        deadline = time.monotonic() + seconds
        while self.running():
            if time.monotonic() >= deadline:
                return True
            time.sleep(0.01)
        return False

    def wait_exit(self, timeout=PROMPTLY):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise TestFailure(f"the demo did not end within {timeout} s")

    def stderr(self):
        if self.process.poll() is None:
            return ""
        if self._said is None:
            self._said = self.process.stderr.read().decode(errors="replace")
        return self._said


class Demo(DemoProcess):
    """One run of the demo binary in a given X server."""

    def __init__(self, server, binary, args=(), env=None):
        self.server = server
        self.process = subprocess.Popen([binary, *args], env=env or server.env(),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        server.processes.append(self.process)
        self.window = None

    def find_window(self, timeout=10.0, interval=0.01):
        """The demo's top-level window once it is mapped."""
        pid_atom = self.server.atom("_NET_WM_PID")

        def is_mine(window):
            pid = window.get_full_property(pid_atom, Xatom.CARDINAL)
            return pid and pid.value[0] == self.process.pid

        def found():
            check(self.process.poll() is None, f"the demo ended early: {self.process.poll()} {self.stderr()}")
            return find_mapped_window(self.server.root, is_mine)

        self.window = self.server.wait_for(found, "no window appeared", timeout, interval)
        return self.window

    def focus(self):
        self.server.x.set_input_focus(self.window, X.RevertToParent, X.CurrentTime)
        self.server.x.sync()

    def title(self):
        name = self.window.get_full_property(self.server.atom("_NET_WM_NAME"), self.server.atom("UTF8_STRING"))
        return name.value.decode() if name else self.window.get_wm_name()

    def size(self):
        geometry = self.window.get_geometry()
        return geometry.width, geometry.height

    def wm_state(self):
        state = self.window.get_full_property(self.server.atom("_NET_WM_STATE"), Xatom.ATOM)
        return [self.server.x.get_atom_name(a) for a in state.value] if state else []

    def icon_images(self):
        """The window's _NET_WM_ICON as {(width, height): [0xAARRGGBB, ...]}, empty when it has none."""
        icon = self.window.get_full_property(self.server.atom("_NET_WM_ICON"), Xatom.CARDINAL)
        images, values = {}, list(icon.value) if icon else []
        while len(values) >= 2:
            width, height = values[0], values[1]
            images[(width, height)] = values[2:2 + width * height]
            values = values[2 + width * height:]
        return images

    def send_close_request(self):
        """What the close button does: a WM_DELETE_WINDOW message from the window manager."""
        protocols = self.server.atom("WM_PROTOCOLS")
        event = protocol.event.ClientMessage(window=self.window, client_type=protocols,
                                             data=(32, [self.server.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        self.window.send_event(event, event_mask=X.NoEventMask)
        self.server.x.sync()

    def screenshot(self):
        """The window's pixels as a numpy array of (r, g, b) bytes, through the window's colormap."""
        geometry = self.window.get_geometry()
        image = self.window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
        check(image.depth == 24, f"unexpected depth {image.depth}")
        values = numpy.frombuffer(image.data, dtype="<u4").reshape(geometry.height, geometry.width)
        return colour_array(self.window, values)


def listen_on_free_display():
    """A socket listening on 127.0.0.1 at the TCP port of a display number no one uses, and that
    display's name. Xlib takes no other form of display name for a socket of ours."""
    numbers = list(range(200, 900))
    random.shuffle(numbers)
    for number in numbers:
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            listener.bind(("127.0.0.1", 6000 + number))
        except OSError:
            listener.close()
            continue
        listener.listen(16)
        return listener, f"127.0.0.1:{number}"
    raise TestFailure("no free display port")


class SilentDisplay:
    """A display that takes connections and never answers, like a server that hangs."""

    def __init__(self):
        self.listener, self.name = listen_on_free_display()

    def close(self):
        self.listener.close()


class CuttingProxy:
    """A display that passes everything on to a server listening on TCP and cuts every
    connection once the clients have sent `limit` bytes in all; `cut_at` is when."""

    def __init__(self, server, limit):
        self.target = ("127.0.0.1", 6000 + server.number)
        self.listener, self.name = listen_on_free_display()
        self.limit, self.sent, self.cut_at = limit, 0, None
        self.stopped = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        chooser = selectors.DefaultSelector()
        chooser.register(self.listener, selectors.EVENT_READ)
        peers = {}  # socket: (the other end, whether it is the client's)
        while not self.stopped:
            for key, _ in chooser.select(0.05):
                end = key.fileobj
                if end is self.listener:
                    client, _ = self.listener.accept()
                    if self.cut_at is not None or self.limit == 0:
                        client.close()
                        self.cut_at = self.cut_at or time.monotonic()
                        continue
                    upstream = socket.create_connection(self.target)
                    peers[client], peers[upstream] = (upstream, True), (client, False)
                    chooser.register(client, selectors.EVENT_READ)
                    chooser.register(upstream, selectors.EVENT_READ)
                    continue
                if end not in peers:
                    continue
                other, from_client = peers[end]
                try:
                    data = end.recv(65536)
                except OSError:
                    data = b""
                if from_client and data and self.sent + len(data) >= self.limit:
                    data = data[:self.limit - self.sent]
                    self.sent = self.limit
                    try:
                        other.sendall(data)
                    except OSError:
                        pass
                    for sock in list(peers):
                        chooser.unregister(sock)
                        sock.close()
                    peers.clear()
                    self.cut_at = time.monotonic()
                    continue
                if not data:
                    for sock in (end, other):
                        chooser.unregister(sock)
                        sock.close()
                        del peers[sock]
                    continue
                if from_client:
                    self.sent += len(data)
                try:
                    other.sendall(data)
                except OSError:
                    pass
        for sock in peers:
            sock.close()
        self.listener.close()

    def close(self):
        self.stopped = True
        self.thread.join(timeout=5)


def thread_run_ns(pid):
    """Nanoseconds on a CPU, kernel time included, for each thread of a process, by thread name."""
    times = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{tid}/comm") as comm, open(f"/proc/{pid}/task/{tid}/schedstat") as stat:
            name = comm.read().strip()
            times[name] = times.get(name, 0) + int(stat.read().split()[0])
    return times


def status_kb(pid, field):
    """A kB figure of /proc/PID/status, such as VmRSS or VmHWM."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0
