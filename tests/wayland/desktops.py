# SPDX-License-Identifier: MIT
"""The other headless compositors the demo is tested on, each with its own way to screenshot,
to find the demo's window and to send keys, and each trap worked around here rather than in swirl:

- KWin (--virtual): screenshots by ScreenShot2 over D-Bus, windows by a KWin script, keys by
  its fake-input protocol. Its binary carries a file capability that exec refuses here (a copy
  has none), the restricted protocols need two variables, and SIGTERM ends it with status 15.
- weston: its headless backend has no seat, so it runs nested in a headless sway (its Wayland
  backend) and gets sway's virtual keyboard; screenshots by weston-screenshooter under --debug,
  windows by the picture itself (weston tells no one where a window is).
- mutter (--headless): needs a session bus; screenshots by ScreenCast, PipeWire and GStreamer,
  keys by RemoteDesktop, whose first key is lost (a Shift tap takes it) and whose Stop takes the
  keyboard away (one session for the compositor's life).

Each runs in a runtime folder of its own with a session bus of its own where it needs one, and
everything started here is ended here by its pid: the compositor, the bus, PipeWire.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import numpy

from harness.cases import program
from harness.png_pixels import read_rgb_png
from harness.xharness import TestFailure, check, end_process, wait_for, without_display

from compositor import Compositor, Keyboard, as_client


class Desktop:
    """What every compositor here shares: its runtime folder, its processes, and their ends."""

    runs_as_root = True  # KWin and mutter run as the test's user; clients with them
    name = "compositor"

    def __init__(self):
        self.processes = []  # what close() ends, newest first: demos, tools
        self.servers = []    # (name, Popen) of the compositor's own processes, ended after them
        self.runtime = tempfile.mkdtemp(prefix=f"swirl-{self.name}-")
        os.chmod(self.runtime, 0o700)
        self.socket = "wayland-1"
        self.logs = []

    def log(self, what):
        log = open(os.path.join(self.runtime, f"{what}.log"), "w")
        self.logs.append(log)
        return log

    def base_env(self):
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.runtime, "XDG_RUNTIME_DIR": self.runtime}

    def env(self, **extra):
        """What a Wayland client of this compositor runs with."""
        return {**without_display(), **self.base_env(), "WAYLAND_DISPLAY": self.socket, **extra}

    def serve(self, what, command, env, **options):
        process = subprocess.Popen(command, env=env, stdout=self.log(what), stderr=subprocess.STDOUT, **options)
        self.servers.append((what, process))
        return process

    def start_bus(self):
        """A session bus of the compositor's own, kept by its pid (dbus-run-session passes no SIGTERM on)."""
        program("dbus-daemon", "dbus")
        address = os.path.join(self.runtime, "bus")
        self.bus = f"unix:path={address}"
        self.serve("bus", ["dbus-daemon", "--session", "--nofork", f"--address={self.bus}"], self.base_env())
        wait_for(lambda: os.path.exists(address), "the session bus did not start")

    def wait_ready(self, compositor):
        """The socket, then one client roundtrip that lists xdg_wm_base."""
        def answers():
            check(compositor.poll() is None, f"{self.name} ended at once ({compositor.returncode}): {self.log_tail(self.name)}")
            if not os.path.exists(os.path.join(self.runtime, self.socket)):
                return False
            done = subprocess.run([program("wayland-info", "wayland-utils")], env=self.env(), capture_output=True, text=True, timeout=20)
            return "xdg_wm_base" in done.stdout
        wait_for(answers, f"{self.name} did not start: {self.log_tail(self.name)}", timeout=30, interval=0.05)

    def log_tail(self, what):
        with open(os.path.join(self.runtime, f"{what}.log")) as log:
            return " / ".join(log.read().splitlines()[-3:])

    def kill(self):
        """The compositor goes away at once, as a crash would take it."""
        self.compositor.kill()
        self.compositor.wait()

    def close(self):
        for process in reversed(self.processes):
            process.close()
        for _, server in reversed(self.servers):
            end_process(server)
        for log in self.logs:
            log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


def packed_colours(shot):
    return (shot[..., 0].astype(numpy.uint32) << 16) | (shot[..., 1].astype(numpy.uint32) << 8) | shot[..., 2]


def picture_box(shot, colours):
    """The rectangle (x, y, width, height) of the pixels whose colours the demo's picture has
    (`colours`, packed 0xRRGGBB, black left out): where a compositor tells no one where the
    window is, its picture says. None when there are none."""
    ys, xs = numpy.nonzero(numpy.isin(packed_colours(shot), colours))
    if len(xs) == 0:
        return None
    return int(xs.min()), int(ys.min()), int(xs.max() - xs.min() + 1), int(ys.max() - ys.min() + 1)


def window_by_its_picture(shot, colours, output_size, scale=1):
    """The demo's window as the contract's adapters see it, found in a screenshot of the whole
    output (`scale` device pixels to a logical one); full screen when the picture spans the output."""
    box = picture_box(shot[::scale, ::scale], colours)
    if box is None:
        return None
    x, y, width, height = box
    full = width > output_size[0] - 320 or height > output_size[1] - 200
    # libdecor's title bar above the picture: near black, where both desktops are lighter (left of its title)
    title_bar = shot[max(y - 16, 0) * scale:max(y - 4, 0) * scale, x * scale:(x + 60) * scale]
    return {"title": "swirl", "app_id": "swirl", "x_class": None, "floating": True, "full_screen": full,
            "content": (0, 0, *output_size) if full else box, "decorated": title_bar.size > 0 and int(title_bar.max()) < 40}


def cropped_shot(path, x, y, width, height, scale):
    """The device pixels of that rectangle of logical pixels in a whole output's PNG, which goes."""
    shot = read_rgb_png(path)[:, :, :3]
    os.remove(path)
    return numpy.ascontiguousarray(shot[y * scale:(y + height) * scale, x * scale:(x + width) * scale])


class FoundByPicture:
    """A compositor that tells no one where a window is, nor asks one to close from outside
    (weston, mutter): the window is found by its picture (picture_colours, set by the case)."""

    def demo_window(self, demo):
        return window_by_its_picture(self.screenshot(0, 0, *self.output_size), self.picture_colours, self.output_size, self.scale)

    def close_window(self, demo, on_x=False):
        raise TestFailure(f"{self.name} has no way to ask a window to close from outside")


# ---- KWin

KWIN_WINDOWS = """
workspace.clientList().forEach(function (c) {
    var g = c.bufferGeometry, f = c.frameGeometry;
    print("%(token)s", c.resourceClass, c.pid, c.fullScreen ? 1 : 0, g.x, g.y, g.width, g.height, f.x, f.y, f.width, f.height, "|" + c.caption);
    if (c.resourceClass == "swirl") { %(action)s }
});
print("%(token)s", "END");
"""


class Kwin(Desktop):
    """kwin_wayland --virtual, one or more outputs of that size side by side, at that scale, with
    that keyboard layout."""

    name = "kwin"

    def __init__(self, size=(1280, 800), scale=1, outputs=1, layout=None):
        super().__init__()
        import dbus  # python3-dbus: only these cases need it
        self.dbus = dbus
        try:
            installed = program("kwin_wayland", "kwin-wayland")
            self.start_bus()
            if layout:
                os.makedirs(os.path.join(self.runtime, ".config"))
                with open(os.path.join(self.runtime, ".config", "kxkbrc"), "w") as config:
                    config.write(f"[Layout]\nLayoutList={layout}\nUse=true\n")
            # The installed binary carries cap_sys_resource, which exec refuses here: a copy has none.
            copy = os.path.join(self.runtime, "kwin_wayland")
            shutil.copy(installed, copy)
            self.size, self.scale = size, scale
            self.output_size = (int(size[0] / scale), int(size[1] / scale))
            self.compositor = self.serve(self.name, [copy, "--virtual", "--socket", self.socket, "--width", str(self.output_size[0]),
                                                     "--height", str(self.output_size[1]), "--scale", str(scale),
                                                     "--output-count", str(outputs)],
                                         {**self.base_env(), "DBUS_SESSION_BUS_ADDRESS": self.bus,
                                          "KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1", "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1"},
                                         start_new_session=True)
            self.wait_ready(self.compositor)
            self.session = dbus.bus.BusConnection(self.bus)
            wait_for(lambda: self.session.name_has_owner("org.kde.KWin"), "KWin took no name on its bus")
            self.scripts = 0
        except BaseException:
            self.close()
            raise

    def env(self, **extra):
        return super().env(DBUS_SESSION_BUS_ADDRESS=self.bus, **extra)

    def _run_script(self, action=""):
        """Runs a KWin script listing every window and doing `action` (JavaScript, the window `c`)
        to the demo's: its lines."""
        self.scripts += 1
        token = f"SWIRLWINDOW{self.scripts}"
        path = os.path.join(self.runtime, f"windows{self.scripts}.js")
        with open(path, "w") as script:
            script.write(KWIN_WINDOWS % {"token": token, "action": action})
        scripting = self.dbus.Interface(self.session.get_object("org.kde.KWin", "/Scripting"), "org.kde.kwin.Scripting")
        scripting.loadScript(path, token, signature="ss")
        scripting.start()
        log = os.path.join(self.runtime, f"{self.name}.log")

        def printed():
            with open(log, errors="replace") as text:
                lines = [line.split(token, 1)[1].strip() for line in text if token in line]
            return lines if lines and lines[-1] == "END" else None
        try:
            return wait_for(printed, "KWin's script did not run", timeout=10, interval=0.01)[:-1]
        finally:
            scripting.unloadScript(token)

    def windows(self, action=""):
        found = []
        for line in self._run_script(action):
            words, _, caption = line.partition("|")
            app_id, pid, full, *numbers = words.split()
            found.append({"app_id": app_id, "pid": int(pid), "title": caption.strip(), "full_screen": full == "1",
                          "content": tuple(int(float(n)) for n in numbers[:4]), "frame": tuple(int(float(n)) for n in numbers[4:8])})
        return found

    def demo_window(self, demo):
        for window in self.windows():
            if window["pid"] == demo.process.pid or window["app_id"] == "swirl":
                return {**window, "x_class": None, "floating": True}  # KWin floats every window
        return None

    def close_window(self, demo, on_x=False):
        self.windows("c.closeWindow();")

    def switch_layout(self, number):
        """KWin's keyboard layout NUMBER of those it was given (0 the first), as its switcher does."""
        layouts = self.dbus.Interface(self.session.get_object("org.kde.keyboard", "/Layouts"), "org.kde.KeyboardLayouts")
        check(layouts.setLayout(self.dbus.UInt32(number)), f"KWin did not switch to layout {number}")

    def move_to_output(self, number):
        """The demo's window onto output NUMBER (0 the first), as the person would drag it."""
        self.windows(f"workspace.sendClientToScreen(c, {number});")

    def screenshot(self, x, y, width, height, scale=None):
        """That rectangle of logical pixels at the output's device pixels, through ScreenShot2."""
        reader, writer = os.pipe()
        chunks = []
        drain = threading.Thread(target=lambda: chunks.extend(iter(lambda: os.read(reader, 1 << 20), b"")))
        drain.start()
        try:
            shooter = self.dbus.Interface(self.session.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"), "org.kde.KWin.ScreenShot2")
            options = {"native-resolution": True, "include-cursor": False, "include-decoration": True}
            reply = shooter.CaptureArea(x, y, width, height, options, self.dbus.types.UnixFd(writer), timeout=20)
        finally:
            os.close(writer)
            drain.join(timeout=20)
            os.close(reader)
        w, h, stride = int(reply["width"]), int(reply["height"]), int(reply["stride"])
        check(int(reply["format"]) in (4, 5, 6), f"ScreenShot2 gave format {reply['format']}")
        raw = numpy.frombuffer(b"".join(chunks), numpy.uint8)[:stride * h].reshape(h, stride)[:, :w * 4].reshape(h, w, 4)
        return numpy.ascontiguousarray(raw[:, :, 2::-1])  # B, G, R, A to R, G, B

    def kill(self):
        super().kill()


# ---- weston, nested in a headless sway for its seat

WESTON_CONFIG = """[shell]
background-color=0xff404040
panel-position=none
animation=none
startup-animation=none
close-animation=none
focus-animation=none
"""


class Weston(FoundByPicture):
    """weston --backend=wayland-backend.so in a headless sway of its own, its output that size at
    that whole scale; the demo is weston's client, keys come from sway's virtual keyboard, which
    must be in sway's seat before weston starts (weston loses a keyboard that comes later)."""

    name = "weston"
    runs_as_root = False

    def __init__(self, keyboard_tool, size=(1280, 800), scale=1):
        program("weston", "weston")
        program("weston-screenshooter", "weston")
        self.sway = Compositor(outputs=(((size[0] // scale + 64, size[1] // scale + 64), 1),))
        self.processes = self.sway.processes
        self.runtime = self.sway.runtime
        try:
            # Copies where nobody, sway's user, reaches them.
            self.keyboard = Keyboard(self.sway, self.sway.own_copy(keyboard_tool))
            config = os.path.join(self.runtime, "weston.ini")
            with open(config, "w") as out:
                out.write(WESTON_CONFIG)
            self.socket = "wayland-weston"
            self.size, self.scale = size, scale
            self.output_size = (size[0] // scale, size[1] // scale)
            self.log = open(os.path.join(self.runtime, "weston.log"), "w")
            self.compositor = subprocess.Popen(
                [*as_client(), "weston", "--backend=wayland-backend.so", "--use-pixman", f"--width={self.output_size[0]}",
                 f"--height={self.output_size[1]}", f"--scale={scale}", f"--socket={self.socket}", "--debug", f"--config={config}"],
                env=self.sway.env(), stdout=self.log, stderr=subprocess.STDOUT, cwd=self.runtime)
            wait_for(lambda: os.path.exists(os.path.join(self.runtime, self.socket)) or self.compositor.poll() is not None,
                     "weston did not start", timeout=30)
            check(self.compositor.poll() is None, f"weston ended at once: {self.compositor.returncode}")
            time.sleep(0.3)  # its output's first frame
        except BaseException:
            self.close()
            raise

    def env(self, **extra):
        return {**self.sway.env(), "WAYLAND_DISPLAY": self.socket, **extra}

    def screenshot(self, x, y, width, height, scale=None):
        """The output's device pixels in that rectangle of logical pixels, through weston-screenshooter."""
        before = set(os.listdir(self.runtime))
        subprocess.run([*as_client(), "weston-screenshooter"], env=self.env(), cwd=self.runtime, check=True, timeout=20,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        made = [name for name in set(os.listdir(self.runtime)) - before if name.endswith(".png")]
        check(len(made) == 1, f"weston-screenshooter wrote {made}")
        return cropped_shot(os.path.join(self.runtime, made[0]), x, y, width, height, self.scale)

    def kill(self):
        self.compositor.kill()
        self.compositor.wait()

    def close(self):
        if getattr(self, "compositor", None) is not None:
            end_process(self.compositor)
        if getattr(self, "log", None):
            self.log.close()
        self.sway.close()


# ---- mutter

MUTTER_SHOT = """
import sys, subprocess, dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib
DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
cast = dbus.Interface(bus.get_object("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast"), "org.gnome.Mutter.ScreenCast")
path = cast.CreateSession({})
session = dbus.Interface(bus.get_object("org.gnome.Mutter.ScreenCast", path), "org.gnome.Mutter.ScreenCast.Session")
stream_path = session.RecordMonitor("", {"cursor-mode": dbus.UInt32(0)})
stream = bus.get_object("org.gnome.Mutter.ScreenCast", stream_path)
loop = GLib.MainLoop()
node = []
def added(n):
    node.append(int(n))
    loop.quit()
stream.connect_to_signal("PipeWireStreamAdded", added, dbus_interface="org.gnome.Mutter.ScreenCast.Stream")
session.Start()
GLib.timeout_add(15000, loop.quit)
loop.run()
try:
    subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", f"path={node[0]}", "num-buffers=1", "always-copy=true", "!",
                    "videoconvert", "!", "pngenc", "snapshot=false", "!", "filesink", f"location={sys.argv[1]}"],
                   check=True, timeout=20)
finally:
    session.Stop()
"""

MUTTER_KEYS = """
import sys, dbus
from xkbcommon_names import code_of
bus = dbus.SessionBus()
desk = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop"), "org.gnome.Mutter.RemoteDesktop")
path = desk.CreateSession()
session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", path), "org.gnome.Mutter.RemoteDesktop.Session")
session.Start()
# The seat gets its keyboard at the session's first key, which is lost: a Shift tap takes it.
SHIFT = 42
session.NotifyKeyboardKeycode(dbus.UInt32(SHIFT), True)
session.NotifyKeyboardKeycode(dbus.UInt32(SHIFT), False)
print("ready", flush=True)
for line in sys.stdin:
    words = line.split()
    if not words or words[0] == "quit":
        break
    code = code_of(words[1])
    if code < 0:
        print("error", line.strip(), flush=True)
        continue
    session.NotifyKeyboardKeycode(dbus.UInt32(code), words[0] == "press")
    bus.get_object("org.gnome.Mutter.RemoteDesktop", path)  # a roundtrip: the key is in
    print("ok", flush=True)
"""

# The evdev codes of the keys the cases name, on the US layout mutter keeps.
EVDEV_CODES = {"Escape": 1, "Return": 28, "Control_L": 29, "Shift_L": 42, "Alt_L": 56, "Alt_R": 100, "F1": 59, "F4": 62,
               "F10": 68, "Up": 103, "BackSpace": 14, "Num_Lock": 69, "space": 57, "Tab": 15,
               **{letter: code for letter, code in zip("qwertyuiop", range(16, 26))},
               **{letter: code for letter, code in zip("asdfghjkl", range(30, 39))},
               **{letter: code for letter, code in zip("zxcvbnm", range(44, 51))},
               **{str(digit): 2 + (digit - 1) % 10 for digit in range(10)}}


class Mutter(FoundByPicture, Desktop):
    """mutter --headless --wayland with one virtual monitor of that size (device pixels) at that
    whole scale (set through DisplayConfig), a session bus, PipeWire and WirePlumber for its
    screenshots, and one RemoteDesktop session for keys."""

    name = "mutter"

    def __init__(self, size=(1280, 800), scale=1):
        super().__init__()
        try:
            for name, package in (("mutter", "mutter"), ("pipewire", "pipewire-bin"), ("wireplumber", "wireplumber"),
                                  ("gst-launch-1.0", "gstreamer1.0-tools")):
                program(name, package)
            self.start_bus()
            env = {**self.base_env(), "DBUS_SESSION_BUS_ADDRESS": self.bus}
            self.serve("pipewire", ["pipewire"], env)
            wait_for(lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")), "PipeWire did not start")
            self.serve("wireplumber", ["wireplumber"], env)
            self.scale = scale
            self.output_size = (size[0] // scale, size[1] // scale)
            self.compositor = self.serve(self.name, ["mutter", "--headless", "--wayland", "--no-x11", "--wayland-display", self.socket,
                                                     "--virtual-monitor", f"{size[0]}x{size[1]}"], env, start_new_session=True)
            self.wait_ready(self.compositor)
            if scale != 1:
                self.set_scale(scale)
        except BaseException:
            self.close()
            raise

    def env(self, **extra):
        return super().env(DBUS_SESSION_BUS_ADDRESS=self.bus, **extra)

    def set_scale(self, scale):
        """The monitor's scale through DisplayConfig, for this session (mutter's layout stays physical)."""
        import dbus  # python3-dbus: only these cases need it
        config = dbus.Interface(dbus.bus.BusConnection(self.bus).get_object("org.gnome.Mutter.DisplayConfig",
                                                                             "/org/gnome/Mutter/DisplayConfig"),
                                "org.gnome.Mutter.DisplayConfig")
        serial, monitors, _, _ = config.GetCurrentState()
        (connector, *_), modes, _ = monitors[0]
        mode = next(m for m in modes if m[6].get("is-current", False))
        check(any(abs(s - scale) < 0.01 for s in mode[5]), f"mutter offers the scales {list(mode[5])}, not {scale}")
        config.ApplyMonitorsConfig(serial, dbus.UInt32(1), [(0, 0, dbus.Double(scale), dbus.UInt32(0), True,
                                                             [(connector, mode[0], {})])], {})
        # Applied when mutter says so, which may take a while on a loaded machine.
        wait_for(lambda: any(abs(logical[2] - scale) < 0.01 for logical in config.GetCurrentState()[2]),
                 f"mutter did not take the scale {scale}", interval=0.05)

    def screenshot(self, x, y, width, height, scale=None):
        """The device pixels of that rectangle of logical pixels, through ScreenCast."""
        path = os.path.join(self.runtime, "shot.png")
        subprocess.run([sys.executable, "-c", MUTTER_SHOT, path], env=self.env(), check=True, timeout=40,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return cropped_shot(path, x, y, width, height, self.scale)


class MutterKeyboard(Keyboard):
    """Keys through mutter's RemoteDesktop, in the virtual keyboard's lines."""

    def __init__(self, mutter):
        names = os.path.join(mutter.runtime, "xkbcommon_names.py")
        with open(names, "w") as out:
            out.write(f"CODES = {EVDEV_CODES!r}\n"
                      "def code_of(name):\n"
                      "    return int(name[5:]) if name.startswith('code:') else CODES.get(name, -1)\n")
        self.begin(mutter, [sys.executable, "-c", MUTTER_KEYS], {**mutter.env(), "PYTHONPATH": mutter.runtime})
