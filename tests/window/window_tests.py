# SPDX-License-Identifier: MIT
"""Window tests of the real demo in Xvfb: python3 window_tests.py BINARY CASE [OUTPUT_DIR].

Each case is declared once, here, by @window_test; `python3 window_tests.py --list` names them
for CMake, which registers one CTest test per case.
"""

import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, protocol

from harness import window_contract as contract
from harness.cases import Cases, Skip, output_folder, program
from harness.own_pid_namespace import command_in_namespace, outcome, pid_namespace
import numpy

from harness.picture_match import (BLACK, RAMP_BACKGROUND, RenderedSteps, background, closest_step, colour_count, is_all,
                                   whole_pixels)
from harness.png_pixels import read_png, save_png
from harness.xharness import (PROMPTLY, CuttingProxy, Demo, SilentDisplay, XServer, check, ends_with_one_line,
                              ends_with_status_0, find_mapped_window, labelled, without_display)

BINARY = None
OUTPUT = None
# @window_test() declares a case; with window_manager=True its X server runs openbox.
window_test = Cases()

FIRST_REBUILD = (60, 4, 8)       # level 2, entry 0 after the first rebuild


def started(server, *args, **kwargs):
    demo = Demo(server, BINARY, *args, **kwargs)
    demo.find_window()
    demo.focus()
    return demo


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


@window_test(window_manager=True)
def case_alt_enter_switches_full_screen(server):
    demo = started(server)
    server.chord("Alt_L", "Return")
    server.wait_for(lambda: demo.size() == (1280, 1024) and "_NET_WM_STATE_FULLSCREEN" in demo.wm_state(),
                    f"no full screen: {demo.size()} {demo.wm_state()}", timeout=PROMPTLY)
    time.sleep(0.3)
    rows = demo.screenshot()
    save_png(OUTPUT, "full-screen", rows)
    # 1280 × 1024 fits the picture 4 times: 1280 × 800, centred, black above and below.
    check(is_all(rows[111], BLACK) and is_all(rows[912], BLACK), "no black band around")
    picture = rows[112:912]
    ys, xs = numpy.arange(0, 800, 7)[:, None], numpy.arange(0, 1280, 5)[None, :]
    check(numpy.array_equal(picture[ys, xs], picture[ys - ys % 4, xs - xs % 4]), "the picture is not scaled by whole pixels")
    check(colour_count(picture) > 3, "the full screen shows no picture")
    server.chord("Alt_L", "Return")
    server.wait_for(lambda: demo.size() == (320, 200) and "_NET_WM_STATE_FULLSCREEN" not in demo.wm_state(),
                    f"did not return to the window: {demo.size()}", timeout=PROMPTLY)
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
    env = without_display()
    runtime = tempfile.mkdtemp()  # as in a desktop session, so the Wayland client library stays quiet
    env["XDG_RUNTIME_DIR"] = runtime
    demo = Demo(server, BINARY, env=env)
    try:
        ends_with_one_line(demo, time.monotonic(), "no display")
    finally:
        shutil.rmtree(runtime)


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


@window_test()
def case_starts_no_session_bus(server):
    """With dbus-launch there and no session bus set, as under cron, CI or ssh, the demo starts
    no bus: it writes nothing into HOME, leaves nothing running in a PID namespace of its own, and
    starts at once where HOME cannot be written (an autolaunch would wait 3 s there)."""
    program("dbus-launch", "dbus-x11")
    namespace = pid_namespace()
    if namespace is None:
        raise Skip("cannot make a PID namespace here")
    with tempfile.TemporaryDirectory() as home:
        for what, given_home in (("an empty HOME", home), ("an unwritable HOME", "/nonexistent")):
            # A server of the row's own: a bus started for an earlier one would be found through it.
            with XServer() as own, labelled(what):
                env = own.env(HOME=given_home)
                for variable in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
                    env.pop(variable, None)
                run = subprocess.Popen(command_in_namespace(namespace, [BINARY]), env=env, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)
                own.processes.append(run)
                window = own.wait_for(lambda: run.poll() is None and find_mapped_window(own.root, lambda w: w.get_wm_name() == "swirl"),
                                      f"no window appeared: {run.poll()}", timeout=PROMPTLY)
                own.x.set_input_focus(window, X.RevertToParent, X.CurrentTime)
                own.chord("q")
                out, err = run.communicate(timeout=PROMPTLY)
                status, left = outcome(out)
                check(status == "0" and err == "", f"exit status {status}: {err!r}")
                check(not left, f"left running: {left}")
        written = [os.path.join(d, f) for d, folders, files in os.walk(home) for f in files + folders]
        check(not written, f"the demo wrote {written}")


def first_refreshed_picture(demo):
    """The window shows the default palette's black only until the first refresh after start-up."""
    return demo.server.wait_for(lambda: (lambda shot: [shot] if background(shot) != BLACK else None)(demo.screenshot()),
                                "the window stayed black", timeout=PROMPTLY)[0]


@window_test()
def case_first_picture(server):
    demo = started(server)
    rows = first_refreshed_picture(demo)
    save_png(OUTPUT, "first-picture", rows)
    server.chord("q")
    ends_with_status_0(demo)
    check(background(rows) == RAMP_BACKGROUND, f"background {background(rows)}")
    drawn = (rows != numpy.array(RAMP_BACKGROUND, dtype=numpy.uint8)).any(axis=2)
    check(drawn.any(), "nothing drawn")
    check(drawn[:100, :160].any(), "nothing drawn in the top-left quarter")


@window_test()
def case_palette_drifts(server):
    """The background starts at the ramp's first level and then moves along the ramp's own
    course, level by level, as swirl-render's pictures show it. A loaded machine may take its
    screenshots too far apart to catch every level (each lasts about 40 ms), so the colours seen
    must come in the course's order, not one after another."""
    with RenderedSteps() as rendered:
        # Mid-level, from before the first rebuild (step 33 768) to well past what 6 s can reach.
        course = [tuple(int(c) for c in palette[0]) for _, palette, _ in rendered.pictures(33268, 1000, 160)]
    check(course[:2] == [RAMP_BACKGROUND, FIRST_REBUILD], f"the rendered course begins {course[:2]}")
    demo = started(server)
    first_refreshed_picture(demo)
    seen = []
    deadline = time.monotonic() + 6
    while time.monotonic() < deadline and len(seen) < 4:
        colour = background(demo.screenshot())
        if not seen or seen[-1] != colour:
            seen.append(colour)
    save_png(OUTPUT, "after-rebuilds", demo.screenshot())
    server.chord("q")
    ends_with_status_0(demo)
    check(len(seen) >= 2 and seen[0] == RAMP_BACKGROUND, f"backgrounds seen: {seen}")
    place = 0
    for colour in seen[1:]:
        later = [i for i in range(place + 1, len(course)) if course[i] == colour]
        check(later, f"backgrounds seen: {seen}; {colour} is not on the ramp's course after {course[place]}")
        place = later[0]


@window_test()
def case_hang_up_under_nohup_goes_on(server):
    """Started under nohup, the demo outlives its terminal: a SIGHUP ignored from the start stays so."""
    demo = Demo(server, shutil.which("nohup"), [BINARY])
    demo.find_window()
    demo.focus()
    demo.process.send_signal(signal.SIGHUP)
    check(demo.stays_running(0.5), "SIGHUP ended the demo started under nohup")
    server.chord("q")
    ends_with_status_0(demo)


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
    ends_with_status_0(demo)


@window_test()
def case_window_shows_the_page(server):
    """The window shows exactly the framebuffer: a screenshot equals a rendered step, bar a step's pixels."""
    demo = started(server)
    first_refreshed_picture(demo)
    time.sleep(0.2)
    shot = demo.screenshot()
    save_png(OUTPUT, "exactness-screenshot", shot)
    server.chord("q")
    ends_with_status_0(demo)
    with RenderedSteps() as rendered:
        steps, difference = closest_step(shot, rendered, 1200)
    print(f"the screenshot matches step {steps} but for {difference} pixels")
    check(difference <= 6, f"the closest rendered step, {steps}, differs in {difference} pixels")


# ---- the display going wrong: every fault ends the demo at once, with one line and status 1

# A full start sends some 10 kB to the server: cuts at every stage of it, then one while running.
CUTS_IN_BYTES = [0, 12, 100, 270, 500, 1000, 1500, 2000, 3000, 4000, 5000, 5900, 8000, 10700, 20000]


@window_test()
def case_connection_cut_at_any_point(server):
    with XServer(listen_tcp=True) as tcp_server:
        for limit in CUTS_IN_BYTES:
            proxy = CuttingProxy(tcp_server, limit)
            try:
                demo = Demo(tcp_server, BINARY, env=tcp_server.env(DISPLAY=proxy.name))
                tcp_server.wait_for(lambda: proxy.cut_at is not None or not demo.running(),
                                    f"cut after {limit} bytes: the proxy never cut", timeout=20)
                cut = proxy.cut_at or time.monotonic()
                message = ends_with_one_line(demo, cut, f"cut after {limit} bytes")
                check(proxy.name in message, f"cut after {limit} bytes: the display is not named: {message!r}")
            finally:
                proxy.close()


@window_test()
def case_another_client_destroys_the_window(server):
    demo = started(server)
    check(demo.stays_running(0.3), "the demo ended early")
    destroyed = time.monotonic()
    demo.window.destroy()
    server.x.sync()
    message = ends_with_one_line(demo, destroyed, "window destroyed")
    check(message.startswith("swirl: the display refused a request: "), f"message {message!r}")


def stubborn_window_manager(server):
    """A window manager that takes every map request and never carries one out."""
    manager = __import__("Xlib.display").display.Display(server.name)
    manager.screen().root.change_attributes(event_mask=X.SubstructureRedirectMask)
    manager.sync()
    return manager


@contextlib.contextmanager
def server_stopped(server):
    """The X server frozen while the demo runs."""
    demo = started(server)
    check(demo.stays_running(0.3), "the demo ended early")
    xvfb = server.processes[0]
    os.kill(xvfb.pid, signal.SIGSTOP)
    try:
        time.sleep(0.3)
        yield demo
    finally:
        os.kill(xvfb.pid, signal.SIGCONT)


@contextlib.contextmanager
def display_never_answers(server):
    """A display that takes the connection and never answers."""
    silent = SilentDisplay()
    try:
        demo = Demo(server, BINARY, env=server.env(DISPLAY=silent.name))
        check(demo.stays_running(0.5), "the demo ended before the signal")
        yield demo
    finally:
        silent.close()


@contextlib.contextmanager
def window_never_mapped(server):
    """A window manager that takes the window and never maps it."""
    manager = stubborn_window_manager(server)
    try:
        demo = Demo(server, BINARY)
        check(demo.stays_running(0.5), "the demo ended before the signal")
        yield demo
    finally:
        manager.close()


@window_test()
def case_stop_signals_while_the_display_hangs(server):
    hangs = (("X server stopped", server_stopped), ("display never answers", display_never_answers),
             ("window never mapped", window_never_mapped))
    for signal_name in ("SIGTERM", "SIGINT"):
        for what, hang in hangs:
            with hang(server) as demo:
                sent = time.monotonic()
                demo.process.send_signal(getattr(signal, signal_name))
                ends_with_one_line(demo, sent, f"{signal_name}, {what}")


@window_test()
def case_eight_bit_display(server):
    with XServer(depth=8) as eight_bit:
        demo = Demo(eight_bit, BINARY)
        message = ends_with_one_line(demo, time.monotonic(), "8-bit display")
        check(eight_bit.name in message, f"the display is not named: {message!r}")


@window_test()
def case_closed_standard_streams(server):
    # Closed 0, 1 and 2, then the server goes: status 1, not a death by SIGPIPE.
    demo = Demo(server, "sh", ["-c", 'exec "$0" <&- >&- 2>&-', BINARY])
    demo.find_window()
    check(demo.stays_running(0.3), "the demo ended early")
    xvfb = server.processes[0]
    xvfb.terminate()
    xvfb.wait()
    status = demo.wait_exit()
    check(status == 1, f"closed stdio, server gone: exit status {status}")
    # stderr a pipe whose reader has gone (swirl 2>&1 | true), and no display.
    env = without_display()
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        process = subprocess.run([BINARY], env=env, stdin=subprocess.DEVNULL, stdout=write_end, stderr=write_end, timeout=10)
    finally:
        os.close(write_end)
    check(process.returncode == 1, f"stderr a gone pipe, no display: exit status {process.returncode}")


def free_display_name():
    number = 97
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return f":{number}"


@window_test()
def case_display_failures_say_what_failed(server):
    with tempfile.TemporaryDirectory() as folder, XServer(auth_file=os.path.join(folder, "cookies")) as guarded:
        base = without_display("XDG_RUNTIME_DIR")
        base["XAUTHORITY"] = os.path.join(folder, "none")
        nobody = free_display_name()
        # What is set, what the line must name.
        for what, extra, named in (("no server there", {"DISPLAY": nobody}, nobody),
                                   ("not a display name", {"DISPLAY": "garbage"}, "garbage"),
                                   ("authorisation refused", {"DISPLAY": guarded.name}, guarded.name),
                                   ("nothing set, no runtime folder either", {}, "DISPLAY")):
            demo = Demo(server, BINARY, env={**base, **extra})
            message = ends_with_one_line(demo, time.monotonic(), what)
            check(named in message, f"{what}: {named} is not named: {message!r}")
            check("is DISPLAY set" not in message, f"{what}: the message asks whether DISPLAY is set: {message!r}")


# ---- keys on any layout, held keys handed over

@window_test()
def case_held_key_released_before_it_repeats(server):
    """The Enter that started the demo, held until the window is up and let go before it repeats."""
    server.auto_repeat(False)
    server.press("Return")
    try:
        demo = started(server)
        check(demo.stays_running(0.5), "the held key ended the demo")
    finally:
        server.release("Return")
    check(demo.stays_running(0.3), "releasing the held key ended the demo")
    server.chord("Return")
    ends_with_status_0(demo)


@window_test()
def case_focus_handed_over_on_a_held_key(server):
    """One demo ends on a press; the focus goes to a second while the key is still down."""
    server.auto_repeat(False)
    second = Demo(server, BINARY)
    second.find_window()
    first = started(server)
    server.press("Return")
    try:
        ends_with_status_0(first)
        second.focus()
        check(second.stays_running(0.3), "the held key ended the second demo")
    finally:
        server.release("Return")
    check(second.stays_running(0.3), "releasing the held key ended the second demo")
    server.chord("Return")
    ends_with_status_0(second)


# ---- keys on a layout with AltGr, held from the start (the chord table is the contract's)

def held_from_the_start(server, key, then, ends):
    """`key` held down from before the window appears for over a second (a dead key repeats),
    then `then` pressed while it is still held (or after, for a key that must add nothing)."""
    server.press(key)
    try:
        demo = started(server)
        check(demo.stays_running(1.0), f"{key} held from the start ended the demo")
        if ends:
            server.chord(then)
            ends_with_status_0(demo)
            return
    finally:
        server.release(key)
    check(demo.stays_running(0.3), f"releasing {key} ended the demo")
    server.chord(then)
    ends_with_status_0(demo)


@window_test(window_manager=True)
def case_alt_gr_enter_switches_and_adds_nothing(server):
    """AltGr+Enter is an Alt chord: it switches to full screen, and the demo goes on."""
    server.set_layout("de")
    demo = started(server)
    for row, full in (("AltGr+Return", True), ("AltGr+KP_Enter", False)):
        server.chord(*row.split("+"))
        server.wait_for(lambda: ("_NET_WM_STATE_FULLSCREEN" in demo.wm_state()) == full and (demo.size() == (320, 200)) != full,
                        f"{row}: {'no full screen' if full else 'still full screen'}: {demo.size()}", timeout=5)
        check(demo.stays_running(0.3), f"{row} ended the demo")
    server.chord("q")
    ends_with_status_0(demo)


def ask_to_maximise(server, demo, action=1):
    """What a pager or `wmctrl -b add,maximized_vert,maximized_horz` sends (action 2: toggle)."""
    event = protocol.event.ClientMessage(window=demo.window, client_type=server.atom("_NET_WM_STATE"),
                                         data=(32, [action, server.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                                    server.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2, 0]))
    server.root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    server.x.sync()


@window_test(window_manager=True)
def case_maximise_request_goes_full_screen(server):
    """openbox offers a window of fixed size no maximise: the request itself is the switch."""
    demo = started(server)
    for action in (1, 2):
        ask_to_maximise(server, demo, action)
        server.wait_for(lambda: demo.size() == (1280, 1024) and "_NET_WM_STATE_FULLSCREEN" in demo.wm_state(),
                        f"maximise request {action}: no full screen: {demo.size()} {demo.wm_state()}", timeout=5)
        server.chord("Alt_L", "Return")
        server.wait_for(lambda: demo.size() == (320, 200) and "_NET_WM_STATE_FULLSCREEN" not in demo.wm_state(),
                        f"did not return to the window: {demo.size()}", timeout=5)
    hints = demo.window.get_wm_normal_hints()
    check((hints.min_width, hints.max_width) == (320, 320), f"the window can be resized now: {hints}")
    check(demo.running(), "maximising ended the demo")
    server.chord("q")
    ends_with_status_0(demo)


# ---- the window contract (harness/window_contract.py) on X11

# The key that types a character with AltGr on the layouts that have one.
ALT_GR_CHARACTER_KEYS = {"de": "q", "fr": "agrave"}


class X11(contract.OnXServer):
    """The demo in the case's Xvfb, keys through XTEST; full screen needs a window manager."""

    name = "x11"
    options = {"signals_end_it": {"window_manager": True}, "full_screen_stays_exact": {"window_manager": True}}

    def __init__(self, server):
        self.server, self.output = server, OUTPUT

    def start(self, alone=False):
        demo = started(self.server)
        demo.started_at = time.monotonic()
        return demo

    def ends(self, demo):
        ends_with_status_0(demo)

    def check_window(self, demo):
        super().check_window(demo)
        hints = demo.window.get_wm_normal_hints()
        check((hints.min_width, hints.min_height, hints.max_width, hints.max_height) == (320, 200, 320, 200),
              f"size hints allow resizing: {hints}")

    def check_icon(self, demo):
        """The program's own 48 x 48 icon, built in: the same pixels as the icon file."""
        images = demo.icon_images()

        def checking():
            check(list(images) == [(48, 48)], f"_NET_WM_ICON holds {sorted(images)}")
            _, _, rows = read_png(os.environ["SWIRL_ICON_48"])
            check(images[(48, 48)] == [0xFF000000 | r << 16 | g << 8 | b for row in rows for r, g, b in row],
                  "the window's icon is not the 48 x 48 icon file")
        return checking

    def wait_until_full_screen(self, demo, on):
        size = (1280, 1024) if on else (320, 200)
        self.server.wait_for(lambda: demo.size() == size and ("_NET_WM_STATE_FULLSCREEN" in demo.wm_state()) == on,
                             f"{'no full screen' if on else 'did not return to the window'}: {demo.size()} {demo.wm_state()}")

    def shown_picture(self, demo, full):
        if not full:
            return demo.screenshot

        def picture():
            # 1280 × 1024 fits the picture 4 times: 1280 × 800, centred, black above and below.
            shot = demo.screenshot()
            check(is_all(shot[:112], BLACK) and is_all(shot[912:], BLACK), "the band around is not black")
            return whole_pixels(shot[112:912], 4)
        return picture

    def after_signal(self, demo, name):
        # Nothing of the demo is left on the screen, full screen or not.
        root_children = self.server.root.query_tree().children
        check(all(w.get_attributes().map_state != 2 or w.get_geometry().width < 1280 for w in root_children
                  if w.get_wm_name() == "swirl"), "a full-screen window is left")

    @staticmethod
    def layout_options(layout):
        return {}  # set_layout gives the case's own server its layout

    def set_layout(self, layout):
        if layout != "us":
            self.server.set_layout(layout)

    def more_on_layout(self, layout):
        if layout in ALT_GR_CHARACTER_KEYS:
            # A dead key held since start composes "^" at every other repeat: that is no keystroke.
            held_from_the_start(self.server, "dead_circumflex", "Return", ends=False)
            # AltGr held since start is still AltGr: the key then types its AltGr character (de q: @; fr à: @).
            held_from_the_start(self.server, "AltGr", ALT_GR_CHARACTER_KEYS[layout], ends=True)

    def lose_display(self, demo):
        xvfb = self.server.processes[0]
        xvfb.terminate()  # the server ends and drops its clients, as when a session ends
        xvfb.wait()
        return self.server.name

    def check_loss_line(self, demo, line):
        check(line == f"swirl: lost the connection to the display {self.server.name}\n", f"message {line!r}")


contract.declare(window_test, X11)


@contextlib.contextmanager
def x_server(arguments, options):
    """BINARY [OUTPUT_DIR]: the demo to test, and where screenshots of failures go."""
    global BINARY, OUTPUT
    BINARY = os.path.abspath(arguments[0])
    OUTPUT = output_folder(arguments, 1)
    with XServer(window_manager=options.get("window_manager", False)) as server:
        yield (server,)


if __name__ == "__main__":
    sys.exit(window_test.main("BINARY CASE [OUTPUT_DIR]", x_server))
