# SPDX-License-Identifier: MIT
"""A headless Wayland compositor (sway) of the test's own, and what drives the demo in it: a
virtual keyboard with a real layout, screenshots through grim, the window tree through swaymsg,
and X keys through XTEST when the demo goes through the compositor's XWayland.

sway refuses to run as root: as root, it and every client run as nobody (65534), with a runtime
folder of their own owned by that user. Everything started here is ended here, by its process
group (sway and its XWayland) or its pid.
"""

import contextlib
import json
import sys
import os
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import threading
import time

from harness.cases import program
from harness.png_pixels import read_rgb_png
from harness.xharness import DemoProcess, TestFailure, check, end_process, wait_for, without_display

NOBODY = 65534
OUTPUT_SIZE = (1280, 800)


def as_client():
    """The command prefix that runs a program as the compositor's user."""
    if os.geteuid() != 0:
        return []
    return ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]


def client_prefix(compositor):
    """How a client of that compositor runs: as nobody beside sway, which refuses root; as the
    compositor's own user beside the others (their `runs_as_root`)."""
    return [] if getattr(compositor, "runs_as_root", False) else as_client()


def needs(*programs):
    for name in programs:
        program(name, "sway, grim, xwayland")


class Compositor:
    """sway on the headless backend, output 1280 × 800, its own XDG_RUNTIME_DIR. With xwayland
    it starts XWayland at once and knows its DISPLAY. `outputs` lists each output's (mode, scale),
    side by side from the left: HEADLESS-1, HEADLESS-2, ..."""

    output_size = OUTPUT_SIZE  # the first output's, in logical pixels

    def __init__(self, xwayland=False, outputs=((OUTPUT_SIZE, 1),)):
        needs("sway", "swaymsg", "grim", *(["Xwayland"] if xwayland else []))
        self.processes = []
        self.runtime = tempfile.mkdtemp(prefix="swirl-wayland-")
        if os.geteuid() == 0:
            os.chown(self.runtime, NOBODY, NOBODY)
        os.chmod(self.runtime, 0o700)
        config = os.path.join(self.runtime, "config")
        self.outputs = [((width, height), scale) for (width, height), scale in outputs]
        (width, height), scale = self.outputs[0]
        self.output_size = (int(width / scale), int(height / scale))
        with open(config, "w") as out:
            left = 0
            for number, ((width, height), scale) in enumerate(self.outputs, 1):
                out.write(f"output HEADLESS-{number} resolution {width}x{height} position {left} 0 scale {scale}\n")
                left += int(width / scale)
            out.write(f"xwayland {'force' if xwayland else 'disable'}\n")
            # No title bar or border: a window's rectangle is its content's.
            out.write("default_border none\ndefault_floating_border none\n")
        self.log = open(os.path.join(self.runtime, "sway.log"), "w")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.runtime, "XDG_RUNTIME_DIR": self.runtime,
               "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
               "WLR_HEADLESS_OUTPUTS": str(len(self.outputs))}
        # A session of its own: the group ends sway and the XWayland it started, nothing else.
        self.sway = subprocess.Popen([*as_client(), "sway", "-c", config], env=env, stdout=self.log, stderr=self.log,
                                     start_new_session=True)
        try:
            self.socket = wait_for(self._wayland_socket, f"sway did not start: {self._log_tail()}")
            self.ipc = wait_for(self._ipc_socket, "sway opened no IPC socket")
            wait_for(lambda: self.message("-t", "get_version", check_status=False) is not None, "sway does not answer")
            self.x_display = None
            if xwayland:
                self.x_display = wait_for(self._x_display, "XWayland did not start", timeout=15)
        except BaseException:
            self.close()
            raise

    def _log_tail(self):
        with open(self.log.name) as log:
            return " / ".join(log.read().splitlines()[-3:])

    def _wayland_socket(self):
        if self.sway.poll() is not None:
            raise TestFailure(f"sway ended at once ({self.sway.returncode}): {self._log_tail()}")
        names = [n for n in os.listdir(self.runtime) if n.startswith("wayland-") and not n.endswith(".lock")]
        return names[0] if names else None

    def _ipc_socket(self):
        names = [n for n in os.listdir(self.runtime) if n.startswith("sway-ipc.")]
        return os.path.join(self.runtime, names[0]) if names else None

    def _x_display(self):
        # sway hands its own environment to what it runs: DISPLAY is XWayland's once it is up.
        target = os.path.join(self.runtime, "display")
        if not os.path.exists(target):
            self.message("exec", f"test -n \"$DISPLAY\" && xdpyinfo >/dev/null 2>&1 && printenv DISPLAY > {target}.new "
                                 f"&& mv {target}.new {target}", check_status=False)
            time.sleep(0.1)
        if os.path.exists(target) and os.path.getsize(target) > 0:
            with open(target) as shown:
                return shown.read().strip()
        return None

    def own_copy(self, program):
        """A copy of the program in the runtime folder, where the compositor's user reaches it."""
        copy = os.path.join(self.runtime, "bin", os.path.basename(program))
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        shutil.copy2(program, copy)
        if os.geteuid() == 0:
            os.chown(os.path.dirname(copy), NOBODY, NOBODY)
        return copy

    def env(self, **extra):
        """What a Wayland client of this compositor runs with."""
        return {**without_display(), "XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": self.socket,
                "HOME": self.runtime, **extra}

    def message(self, *words, check_status=True):
        """swaymsg's answer, parsed; None when it failed and check_status is False."""
        done = subprocess.run(["swaymsg", "-s", self.ipc, "-r", *words], capture_output=True, text=True, timeout=10)
        if done.returncode != 0:
            check(not check_status, f"swaymsg {' '.join(words)}: {done.stdout} {done.stderr}")
            return None
        return json.loads(done.stdout) if done.stdout.strip() else {}

    def windows(self):
        """Every window in the tree: (node, floating)."""
        found = []

        def walk(node, floating):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                found.append((node, floating))
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)

        walk(self.message("-t", "get_tree"), False)
        return found

    def demo_window(self, demo):
        """What the window contract's Wayland adapter asks of any compositor: the demo's window
        as {title, app_id, x_class, floating, full_screen, content: (x, y, width, height)}, or
        None while it is not shown."""
        for node, floating in self.windows():
            x_class = (node.get("window_properties") or {}).get("class")
            if node.get("pid") == demo.process.pid or "swirl" in (node.get("app_id"), x_class):
                if not node.get("visible"):
                    return None
                outer, inner = node["rect"], node["window_rect"]
                return {"title": node.get("name"), "app_id": node.get("app_id"), "x_class": x_class, "floating": floating,
                        "full_screen": node.get("fullscreen_mode") == 1,
                        "content": (outer["x"] + inner["x"], outer["y"] + inner["y"], inner["width"], inner["height"])}
        return None

    def close_window(self, demo, on_x=False):
        """What the window's close button does: the compositor asks the client to close it."""
        self.message('[class="swirl"] kill' if on_x else '[app_id="swirl"] kill')

    def screenshot(self, x, y, width, height, scale=1):
        """The output's pixels in that rectangle of logical pixels, as a numpy array of (r, g, b)
        bytes, through grim: at `scale` device pixels to a logical one."""
        shot = os.path.join(self.runtime, "shot.png")
        subprocess.run([*as_client(), "grim", "-s", str(scale), "-g", f"{x},{y} {width}x{height}", shot], env=self.env(),
                       check=True, timeout=20, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pixels = read_rgb_png(shot)
        os.remove(shot)
        expected = (round(width * scale), round(height * scale))
        check(pixels.shape[1::-1] == expected, f"grim gave {pixels.shape[1::-1]}, not {expected}")
        return pixels

    def kill(self):
        """The compositor goes away at once, as a crash would take it (SIGKILL to its group)."""
        with contextlib.suppress(ProcessLookupError, PermissionError):
            os.killpg(self.sway.pid, signal.SIGKILL)
        self.sway.wait()

    def close(self):
        for process in reversed(self.processes):
            process.close()
        # sway first: told to stop while its XWayland goes, it would start another one on its
        # way out. Then whatever is left of its group (XWayland, a helper half-started).
        end_process(self.sway)
        with contextlib.suppress(ProcessLookupError, PermissionError):
            os.killpg(self.sway.pid, signal.SIGKILL)
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


class FakeCompositor:
    """A socket in the runtime folder where no compositor is: `junk` answers every connection with
    bytes that are not Wayland (an event the display object does not have), `refuses` answers
    the client's first request with a protocol error, as a compositor refusing it would, and
    `silent` takes it and never answers."""

    def __init__(self, compositor, name, behaviour):
        self.path = os.path.join(compositor.runtime, name)
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        if os.geteuid() == 0:
            os.chown(self.path, NOBODY, NOBODY)
        self.listener.listen(4)
        self.behaviour, self.clients, self.stopped = behaviour, [], False
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()
        compositor.processes.append(self)

    def _serve(self):
        self.listener.settimeout(0.05)
        while not self.stopped:
            try:
                client, _ = self.listener.accept()
            except OSError:
                continue
            self.clients.append(client)
            with contextlib.suppress(OSError):
                if self.behaviour == "junk":
                    client.sendall(struct.pack("<II", 1, 8 << 16 | 200) + bytes(range(7, 255, 3)) * 4)
                elif self.behaviour == "refuses":
                    client.settimeout(5)
                    client.recv(4096)
                    # wl_display.error(object wl_registry@2, code 0, "refused"): the event every refusal
                    # is, here of the registry the client's first request made
                    text = b"refused\0"
                    args = struct.pack("<III", 2, 0, len(text)) + text
                    client.sendall(struct.pack("<II", 1, (8 + len(args)) << 16 | 0) + args)

    def close(self):
        self.stopped = True
        self.thread.join(timeout=5)
        for client in self.clients:
            client.close()
        self.listener.close()


class Keyboard:
    """A virtual keyboard in the compositor's seat, with an xkb layout, by tests/wayland's tool
    (or KWin's fake input, by the other tool, which takes the same lines)."""

    def __init__(self, compositor, tool, layout="us"):
        self.begin(compositor, [*client_prefix(compositor), tool, layout], compositor.env())

    def begin(self, compositor, command, env):
        """Starts the tool that takes the lines; it says "ready" once its keyboard is in the seat."""
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, bufsize=1)
        compositor.processes.append(self)
        self._answer("ready")

    def _answer(self, expected):
        line = self.process.stdout.readline().strip()
        if line != expected:
            raise TestFailure(f"the virtual keyboard said {line!r}, not {expected!r}: {self.process.stderr.read() if self.process.poll() is not None else ''}")

    def send(self, verb, name):
        self.process.stdin.write(f"{verb} {name}\n")
        self._answer("ok")

    def press(self, name):
        self.send("press", name)

    def release(self, name):
        self.send("release", name)

    def layout(self, name):
        """The keyboard's keymap becomes that layout's, as a layout switch would make it."""
        self.send("layout", name)

    def chord(self, *names):
        for name in names:
            self.press(name)
        for name in reversed(names):
            self.release(name)

    def close(self):
        if self.process.poll() is None:
            with contextlib.suppress(ProcessLookupError, PermissionError):
                self.process.stdin.write("quit\n")
                self.process.stdin.close()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


X_KEYS = """
import sys, time
from Xlib import X, XK, display
from Xlib.ext import xtest
x = display.Display(sys.argv[1])
for word in sys.argv[2:]:
    verb, name = word[0], word[1:]
    code = x.keysym_to_keycode(XK.string_to_keysym(name))
    xtest.fake_input(x, X.KeyPress if verb == "+" else X.KeyRelease, code)
    x.sync()
"""


X_FOCUS = """
import sys, time
from Xlib import display
x = display.Display(sys.argv[1])
deadline = time.monotonic() + float(sys.argv[2])
while time.monotonic() < deadline:
    window = x.get_input_focus().focus
    while hasattr(window, "get_wm_class"):  # the focus may be a child of the demo's window
        if (window.get_wm_class() or ("", ""))[1] == "swirl":
            sys.exit(0)
        parent = window.query_tree().parent
        window = parent if parent and parent.id != x.screen().root.id else None
    time.sleep(0.02)
sys.exit(1)
"""


def wait_for_x_focus(compositor):
    """Until XWayland gives the demo's window the keyboard: the compositor maps the window before
    it tells XWayland of the focus, and XTEST keys sent in between go nowhere."""
    answer = subprocess.run([*as_client(), sys.executable, "-c", X_FOCUS, compositor.x_display, "10"], timeout=30,
                            env={**compositor.env(), "DISPLAY": compositor.x_display}, capture_output=True, text=True)
    check(answer.returncode == 0, f"XWayland never gave the demo's window the keyboard {answer.stderr[-500:]}")


def x_chord(compositor, *names):
    """XTEST keys into the compositor's XWayland, as its user (XWayland lets in no one else)."""
    words = [f"+{n}" for n in names] + [f"-{n}" for n in reversed(names)]
    subprocess.run([*as_client(), sys.executable, "-c", X_KEYS, compositor.x_display, *words], check=True, timeout=20,
                   env={**compositor.env(), "DISPLAY": compositor.x_display})


class Demo(DemoProcess):
    """One run of the demo in the compositor, as its user."""

    def __init__(self, compositor, binary, env=None):
        self.compositor = compositor
        self.process = subprocess.Popen([*client_prefix(compositor), binary], env=env or compositor.env(),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        compositor.processes.append(self)
        self.started_at = time.monotonic()

    def window(self, timeout=10.0):
        """The demo's node in the tree once it is mapped at its size."""
        def found():
            check(self.process.poll() is None, f"the demo ended early: {self.process.poll()} {self.stderr()}")
            mine = [(node, floating) for node, floating in self.compositor.windows()
                    if node.get("app_id") == "swirl" or (node.get("window_properties") or {}).get("class") == "swirl"]
            return mine[0] if mine and mine[0][0].get("visible") else None

        return wait_for(found, "no window appeared", timeout)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()
