# SPDX-License-Identifier: MIT
"""The real demo on a headless Wayland compositor of its own (sway): natively through swirl's own
Wayland backend, through SDL 2's Wayland driver (SWIRL_WAYLAND=sdl) and through the compositor's
XWayland: python3 wayland_tests.py BINARY KEYBOARD_TOOL CASE [OUTPUT_DIR].

One compositor per case, and a virtual keyboard in its seat before the demo starts (unless the
case is about one that comes late): SDL 2.26 crashes on a seat whose keyboard came and went.
"""

import contextlib
import os
import shutil
import socket
import sys
import time

from harness import window_contract as contract
from harness.cases import Cases, Skip, output_folder
from harness.picture_match import equals_a_rendered_cycle, whole_pixels
from harness.xharness import check, ends_with_status_0, labelled, wait_for

from compositor import NOBODY, OUTPUT_SIZE, Compositor, Demo, FakeCompositor, Keyboard, wait_for_x_focus, x_chord
from wayland_checks import centred_picture, ends_with_one_line_naming
from wayland_contract import OnSdlWayland, OnWayland, OnXWayland

BINARY = None
KEYBOARD_TOOL = None
OUTPUT = None
# @wayland_test() declares a case; xwayland=True gives its compositor XWayland, keyboard=None
# starts it with no keyboard in the seat, keyboard="de" with that layout, outputs its outputs'
# (mode, scale).
wayland_test = Cases()


def started(compositor, **env):
    demo = Demo(compositor, BINARY, env=compositor.env(**env) if env else None)
    demo.node, demo.floating = demo.window()
    return demo


def content(node):
    """The window's content rectangle on the output: (x, y, width, height)."""
    outer, inner = node["rect"], node["window_rect"]
    return outer["x"] + inner["x"], outer["y"] + inner["y"], inner["width"], inner["height"]


def floats_at_its_size(demo, what):
    x, y, width, height = content(demo.node)
    check(demo.floating, f"{what}: the window is tiled, not floating")
    check((width, height) == (320, 200), f"{what}: the window is {width} × {height}")
    return x, y, width, height


# ---- native Wayland

@wayland_test()
def case_app_id_is_the_desktop_entrys_whatever_the_file_name(compositor, keyboard):
    """The title follows the file's name as on X11; the app id stays swirl, the desktop entry's."""
    copy = os.path.join(compositor.runtime, "swirl-copy")
    shutil.copy(BINARY, copy)
    demo = Demo(compositor, copy)
    demo.node, demo.floating = wait_for_window(demo, "swirl-copy")
    check(demo.node.get("app_id") == "swirl", f"app id {demo.node.get('app_id')!r}")
    keyboard.chord("x")
    with labelled("x"):
        ends_with_status_0(demo)


def wait_for_window(demo, title):
    def found():
        check(demo.running(), f"the demo ended early: {demo.stderr()!r}")
        mine = [(n, f) for n, f in demo.compositor.windows() if n.get("pid") == demo.process.pid and n.get("visible")]
        return mine[0] if mine else None
    window = wait_for(found, "no window appeared", 10, interval=0.02)
    check(window[0].get("name") == title, f"title {window[0].get('name')!r}, not {title!r}")
    return window


KEYS_THAT_END_IT = [["a"], ["Escape"], ["Return"], ["F1"], ["Up"], ["Shift_L", "a"], ["Control_L", "c"], ["BackSpace"]]


@wayland_test(keyboard="de")
def case_altgr_and_dead_keys_on_a_german_layout(compositor, keyboard):
    """AltGr+q types @ and AltGr+e €: characters, which end it; AltGr alone and a dead key alone
    do not; a dead key then a letter does (é)."""
    for chord, ends in ((["ISO_Level3_Shift"], False), (["dead_acute"], False), (["ISO_Level3_Shift", "q"], True),
                        (["ISO_Level3_Shift", "e"], True)):
        demo = started(compositor)
        keyboard.chord(*chord)
        what = "+".join(chord)
        if ends:
            with labelled(what):
                ends_with_status_0(demo)
        else:
            check(demo.stays_running(0.5), f"{what} ended the demo")
            keyboard.chord("e")  # after the dead key: é
            with labelled(f"{what} then e"):
                ends_with_status_0(demo)


@wayland_test(keyboard=None)
def case_letters_end_it_when_the_keyboard_comes_late(compositor, tool):
    """The seat has no keyboard when the demo starts; one joins later: its letters still end it."""
    demo = started(compositor)
    keyboard = Keyboard(compositor, tool)
    check(demo.stays_running(0.3), "a keyboard joining ended the demo")
    keyboard.chord("a")
    with labelled("a from a keyboard that came late"):
        ends_with_status_0(demo)


@wayland_test()
def case_key_held_as_the_window_opens(compositor, keyboard):
    """A key already down when the window opens is no keystroke, not even once released; the next is."""
    keyboard.press("a")
    demo = started(compositor)
    check(demo.stays_running(0.7), "the key held as the window opened ended the demo")
    keyboard.release("a")
    check(demo.stays_running(0.3), "releasing the held key ended the demo")
    keyboard.chord("b")
    with labelled("b after the held key"):
        ends_with_status_0(demo)


@wayland_test()
def case_failures_name_the_wayland_display(compositor, keyboard):
    """Asked for Wayland, a display that is not there is named, and not the X display beside it."""
    demo = Demo(compositor, BINARY, env=compositor.env(SDL_VIDEODRIVER="wayland", WAYLAND_DISPLAY="wayland-77", DISPLAY=":76"))
    ends_with_one_line_naming(demo, demo.started_at, "no such Wayland display", "wayland-77")
    check(":76" not in demo.stderr(), f"the message names the X display: {demo.stderr()!r}")


# ---- what only the native backend does: scale, outputs, the lock state, faults

def is_full_screen(compositor, demo, size):
    """Full screen over an output of that logical size."""
    window = compositor.demo_window(demo)
    return window and window["full_screen"] and window["content"][2:] == tuple(size)


def full_screen_exact(compositor, keyboard, demo, size, shoot, picture_of, pictures, name, where):
    """Alt+Enter gives full screen at `size` logical pixels, whose picture (picture_of what shoot()
    gives) comes to equal a rendered one."""
    keyboard.chord("Alt_L", "Return")
    wait_for_state(lambda: is_full_screen(compositor, demo, size), f"Alt+Enter gave no full screen {where}")
    equals_a_rendered_picture(demo, shoot, picture_of, pictures, name, after=time.monotonic() - demo.started_at + 0.3)


def q_ends_it(keyboard, demo):
    keyboard.chord("q")
    with labelled("q"):
        ends_with_status_0(demo)


def wait_for_state(condition, message):
    """condition() asks sway for its tree: every 20 ms is often enough."""
    wait_for(condition, message, interval=0.02)


def equals_a_rendered_picture(demo, shoot, picture_of, pictures, name, after=1.1):
    """After `after` s, the picture of what shoot() gives is swirl-render's, pixel for pixel."""
    equals_a_rendered_cycle(lambda: picture_of(shoot()), pictures, demo.started_at, after, name, OUTPUT)


@wayland_test(outputs=(((1920, 1080), 2),))
def case_output_scale_2_is_crisp_in_window_and_full_screen(compositor, keyboard):
    """At output scale 2 each screen pixel is a 2 × 2 square in the window, and full screen on a
    1920 × 1080 output takes the whole factor of its device pixels: 5, a 1600 × 1000 picture
    centred on black (a factor of logical pixels would give 4)."""
    pictures = contract.rendered_cycles()
    demo = started(compositor)
    area = floats_at_its_size(demo, "scale 2")
    equals_a_rendered_picture(demo, lambda: compositor.screenshot(*area, scale=2), lambda shot: whole_pixels(shot, 2),
                              pictures, "scale-2-window")
    full_screen_exact(compositor, keyboard, demo, (960, 540), lambda: compositor.screenshot(0, 0, 960, 540, scale=2),
                      lambda shot: centred_picture(shot, 5), pictures, "scale-2-full-screen", "at scale 2")
    q_ends_it(keyboard, demo)


@wayland_test(outputs=(((1920, 1080), 1), ((1280, 800), 1)))
def case_full_screen_on_the_output_the_window_is_on(compositor, keyboard):
    """Opened on a 1280 × 800 output beside a 1920 × 1080 one, Alt+Enter fills that output: the
    picture 4 times over, edge to edge. Moved to the big one, it fills that: 5 times over,
    centred on black."""
    pictures = contract.rendered_cycles()
    compositor.message("focus output HEADLESS-2")
    demo = started(compositor)
    check(compositor.demo_window(demo)["content"][0] >= 1920, "the window did not open on the second output")
    full_screen_exact(compositor, keyboard, demo, (1280, 800), lambda: compositor.screenshot(1920, 0, 1280, 800),
                      lambda shot: whole_pixels(shot, 4), pictures, "second-output-full-screen", "on the second output")
    keyboard.chord("Alt_L", "Return")
    wait_for_state(lambda: not is_full_screen(compositor, demo, (1280, 800)), "Alt+Enter did not return to the window")
    compositor.message('[app_id="swirl"] move to output HEADLESS-1')
    compositor.message('[app_id="swirl"] focus')
    wait_for_state(lambda: compositor.demo_window(demo)["content"][0] < 1920, "the window did not move to the first output")
    full_screen_exact(compositor, keyboard, demo, (1920, 1080), lambda: compositor.screenshot(0, 0, 1920, 1080),
                      lambda shot: centred_picture(shot, 5), pictures, "first-output-full-screen", "on the first output")
    q_ends_it(keyboard, demo)


@wayland_test()
def case_output_scale_changed_while_running(compositor, keyboard):
    """The output goes from scale 1 to 2 under the window: the picture follows, whole and exact in
    new buffers at the new size, 2 × 2 squares in the window and 4 × 4 in full screen on 1280 × 800.
    (sway scales by nearest neighbours, so this checks the new buffers' pictures; KWin's cases
    show that they are at the device's size.)"""
    pictures = contract.rendered_cycles()
    demo = started(compositor)
    compositor.message("output HEADLESS-1 scale 2")
    wait_for_state(lambda: compositor.message("-t", "get_outputs")[0]["scale"] == 2, "the output's scale did not change")
    # sway leaves a floating window where it was, now past the smaller logical output's edge.
    compositor.message('[app_id="swirl"] move position center')
    wait_for_state(lambda: compositor.demo_window(demo)["content"][:2] == (160, 100), "the window did not move to the middle")
    window = compositor.demo_window(demo)
    check(window["content"][2:] == (320, 200), f"the window is {window['content'][2:]} at scale 2")
    equals_a_rendered_picture(demo, lambda: compositor.screenshot(*compositor.demo_window(demo)["content"], scale=2),
                              lambda shot: whole_pixels(shot, 2), pictures, "scale-changed-window",
                              after=time.monotonic() - demo.started_at + 0.3)
    full_screen_exact(compositor, keyboard, demo, (640, 400), lambda: compositor.screenshot(0, 0, 640, 400, scale=2),
                      lambda shot: whole_pixels(shot, 4), pictures, "scale-changed-full-screen", "at scale 2")
    q_ends_it(keyboard, demo)


# The keypad by evdev code: its first symbols are the cursor keys'.
KEYPAD_5, KEYPAD_7, KEYPAD_PERIOD = "code:76", "code:71", "code:83"


@wayland_test()
def case_num_lock_as_the_compositor_reports_it(compositor, keyboard):
    """Num Lock on before the demo starts: keypad 5 types 5, which ends it; once Num Lock is off
    again, keypad 5 is nothing and keypad 7 and period are Home and Delete, which end it. Turned
    on while the demo runs, it counts as well."""
    for on_at_start, presses, key, ends in ((True, 0, KEYPAD_5, True), (True, 1, KEYPAD_5, False), (True, 1, KEYPAD_7, True),
                                            (True, 1, KEYPAD_PERIOD, True), (False, 0, KEYPAD_5, False),
                                            (False, 0, KEYPAD_7, True), (False, 1, KEYPAD_5, True)):
        what = f"Num Lock {'on' if on_at_start else 'off'} at start, pressed {presses} times, then {key}"
        if on_at_start:
            keyboard.chord("Num_Lock")
        demo = started(compositor)
        for _ in range(presses):
            keyboard.chord("Num_Lock")
        keyboard.chord(key)
        if ends:
            with labelled(what):
                ends_with_status_0(demo)
        else:
            check(demo.stays_running(0.5), f"{what} ended the demo")
            keyboard.chord("q")
            with labelled(f"{what}, then q"):
                ends_with_status_0(demo)
        if on_at_start != (presses % 2 == 1):
            keyboard.chord("Num_Lock")  # off again for the next row


@wayland_test(xwayland=True)
def case_xwayland_num_lock_on_at_start(compositor, keyboard):
    """Through XWayland as natively: Num Lock on before the demo starts, keypad 5 types 5, which ends it."""
    x_chord(compositor, "Num_Lock")
    demo = started(compositor, DISPLAY=compositor.x_display)
    wait_for_x_focus(compositor)
    x_chord(compositor, "KP_5")
    with labelled("keypad 5 with Num Lock on, through XWayland"):
        ends_with_status_0(demo)


@wayland_test()
def case_layout_change_while_running(compositor, keyboard):
    """Right Alt is Alt on a US layout, so right Alt+q is a chord that does not end it; after a
    switch to German it is AltGr, and AltGr+q types @, which does."""
    demo = started(compositor)
    keyboard.chord("Alt_R", "q")
    check(demo.stays_running(0.5), "right Alt+q on a US layout ended the demo")
    keyboard.layout("de")
    keyboard.chord("ISO_Level3_Shift", "q")
    with labelled("AltGr+q after the switch to German"):
        ends_with_status_0(demo)


@wayland_test()
def case_holding_alt_enter_switches_once(compositor, keyboard):
    """Held well past the compositor's repeat delay, Alt+Enter switches to full screen once, and its
    repeats add nothing; a held letter's repeats are keys like its press."""
    demo = started(compositor)
    keyboard.press("Alt_L")
    keyboard.press("Return")
    time.sleep(1.5)
    keyboard.release("Return")
    keyboard.release("Alt_L")
    check(demo.stays_running(0.3), "holding Alt+Enter ended the demo")
    wait_for_state(lambda: is_full_screen(compositor, demo, OUTPUT_SIZE), "held Alt+Enter did not stay in full screen")
    q_ends_it(keyboard, demo)


@wayland_test()
def case_no_gl_in_the_process(compositor, keyboard):
    """The picture goes through shared memory: neither libGL, libEGL nor a Mesa driver is ever
    loaded. (libgbm is: Debian's libSDL2, which the demo links for X11, needs it, unused here.)"""
    demo = started(compositor)
    keyboard.chord("Alt_L", "Return")
    wait_for_state(lambda: is_full_screen(compositor, demo, OUTPUT_SIZE), "Alt+Enter gave no full screen")
    with open(f"/proc/{demo.process.pid}/maps") as maps:
        loaded = {line.split()[-1] for line in maps if "/" in line}
    graphics = sorted(path for path in loaded if any(word in path for word in ("libGL", "libEGL", "/dri/", "gallium", "libLLVM", "swrast", "glapi")))
    check(not graphics, f"the demo loaded {graphics}")
    q_ends_it(keyboard, demo)


@wayland_test()
def case_sockets_where_no_compositor_answers(compositor, keyboard):
    """A server sending junk, one refusing the first request, one that never answers, a plain
    file, a socket no one listens on and no socket at all: one line each naming the display,
    status 1, never a signal."""
    FakeCompositor(compositor, "wayland-junk", "junk")
    FakeCompositor(compositor, "wayland-refuses", "refuses")
    FakeCompositor(compositor, "wayland-silent", "silent")
    with open(os.path.join(compositor.runtime, "wayland-file"), "w"):
        pass
    dead = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    dead.bind(os.path.join(compositor.runtime, "wayland-dead"))
    dead.close()
    if os.geteuid() == 0:
        os.chown(os.path.join(compositor.runtime, "wayland-dead"), NOBODY, NOBODY)
    for name, words in (("wayland-junk", "not Wayland"), ("wayland-refuses", "refused a request"),
                        ("wayland-silent", "does not answer"),
                        ("wayland-file", "is not a socket"), ("wayland-dead", "no compositor answers"),
                        ("wayland-none", "there is no")):
        demo = Demo(compositor, BINARY, env=compositor.env(WAYLAND_DISPLAY=name))
        with labelled(name):
            ends_with_one_line_naming(demo, demo.started_at, name, name)
            check(words in demo.stderr(), f"the line does not say {words!r}: {demo.stderr()!r}")


# ---- the window contract (harness/window_contract.py) on sway, natively, through SDL's Wayland
# driver and through XWayland (the adapters in wayland_contract.py). Wayland has no window icons to look at.
contract.declare(wayland_test, OnWayland, leave_out=("window_icon",))
contract.declare(wayland_test, OnSdlWayland, prefix="sdl_wayland_", leave_out=("window_icon",))
contract.declare(wayland_test, OnXWayland, prefix="xwayland_", leave_out=("window_icon",))


@contextlib.contextmanager
def compositor_for(arguments, options):
    """BINARY KEYBOARD_TOOL [OUTPUT_DIR]: the demo, the virtual keyboard tool, where failures' screenshots go."""
    global BINARY, KEYBOARD_TOOL, OUTPUT
    BINARY, KEYBOARD_TOOL = os.path.abspath(arguments[0]), os.path.abspath(arguments[1])
    OUTPUT = output_folder(arguments, 2)
    if not os.path.exists(KEYBOARD_TOOL):
        raise Skip("the virtual keyboard tool was not built (Debian: libwayland-dev, libxkbcommon-dev)")
    compositor = Compositor(xwayland=options.get("xwayland", False), outputs=options.get("outputs", ((OUTPUT_SIZE, 1),)))
    try:
        # The compositor's user may not reach the build folder (a clone in /root): its own copies.
        BINARY = compositor.own_copy(BINARY)
        KEYBOARD_TOOL = compositor.own_copy(KEYBOARD_TOOL)
        compositor.binary, compositor.output = BINARY, OUTPUT  # what the contract's adapters run, and keep
        layout = options.get("keyboard", "us")
        yield (compositor, Keyboard(compositor, KEYBOARD_TOOL, layout) if layout else KEYBOARD_TOOL)
    finally:
        compositor.close()


if __name__ == "__main__":
    sys.exit(wayland_test.main("BINARY KEYBOARD_TOOL CASE [OUTPUT_DIR]", compositor_for))
