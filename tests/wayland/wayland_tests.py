# SPDX-License-Identifier: MIT
"""The real demo on a headless Wayland compositor of its own (sway), natively and through the
compositor's XWayland: python3 wayland_tests.py BINARY KEYBOARD_TOOL CASE [OUTPUT_DIR].

One compositor per case, and a virtual keyboard in its seat before the demo starts (unless the
case is about one that comes late): SDL 2.26 crashes on a seat whose keyboard came and went.
"""

import contextlib
import os
import shutil
import sys
import time

from harness import window_contract as contract
from harness.cases import Cases, Skip, output_folder
from harness.xharness import PROMPTLY, check, ends_with_one_line, ends_with_status_0, labelled, wait_for

from compositor import Compositor, Demo, Keyboard
from wayland_contract import OnWayland, OnXWayland

BINARY = None
KEYBOARD_TOOL = None
OUTPUT = None
# @wayland_test() declares a case; xwayland=True gives its compositor XWayland, keyboard=None
# starts it with no keyboard in the seat, keyboard="de" with that layout.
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


def ends_with_one_line_naming(demo, since, what, naming):
    """The harness's one line, within the one generous bound of the fault, naming the display that failed."""
    message = ends_with_one_line(demo, since, what)
    took = time.monotonic() - since
    check(took <= PROMPTLY, f"{what}: took {took:.2f} s to end, more than {PROMPTLY} s")
    check(naming in message, f"{what}: the message does not name {naming}: {message!r}")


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


# ---- the same through the compositor's XWayland

# ---- the window contract (harness/window_contract.py) on sway, natively and through XWayland
# (the adapters in wayland_contract.py). Wayland has no window icons to look at.
contract.declare(wayland_test, OnWayland, leave_out=("window_icon",))
contract.declare(wayland_test, OnXWayland, prefix="xwayland_", leave_out=("window_icon",))


@contextlib.contextmanager
def compositor_for(arguments, options):
    """BINARY KEYBOARD_TOOL [OUTPUT_DIR]: the demo, the virtual keyboard tool, where failures' screenshots go."""
    global BINARY, KEYBOARD_TOOL, OUTPUT
    BINARY, KEYBOARD_TOOL = os.path.abspath(arguments[0]), os.path.abspath(arguments[1])
    OUTPUT = output_folder(arguments, 2)
    if not os.path.exists(KEYBOARD_TOOL):
        raise Skip("the virtual keyboard tool was not built (Debian: libwayland-dev, libxkbcommon-dev)")
    compositor = Compositor(xwayland=options.get("xwayland", False))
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
