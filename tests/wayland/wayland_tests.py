# SPDX-License-Identifier: MIT
"""The real demo on a headless Wayland compositor of its own (sway), natively and through the
compositor's XWayland: python3 wayland_tests.py BINARY KEYBOARD_TOOL CASE [OUTPUT_DIR].

One compositor per case, and a virtual keyboard in its seat before the demo starts (unless the
case is about one that comes late): SDL 2.26 crashes on a seat whose keyboard came and went.
"""

import contextlib
import os
import shutil
import signal
import sys
import time

from harness.cases import Cases, Skip, output_folder
from harness.picture_match import RenderedSteps, equals_a_rendered_cycle, whole_pixels
from harness.xharness import (PROMPTLY, STROKE_GAP, check, ended_or_noted, ends_with_one_line, ends_with_status_0, labelled,
                              rows_that_do_nothing, type_row, wait_for)

from compositor import OUTPUT_SIZE, Compositor, Demo, Keyboard, x_chord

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


def on_x(compositor):
    """The demo through XWayland: SDL 2 takes X11 whenever DISPLAY is set."""
    return started(compositor, DISPLAY=compositor.x_display)


def content(node):
    """The window's content rectangle on the output: (x, y, width, height)."""
    outer, inner = node["rect"], node["window_rect"]
    return outer["x"] + inner["x"], outer["y"] + inner["y"], inner["width"], inner["height"]


def equals_a_rendered_picture(compositor, demo, area, picture_of, pictures, name, after=1.1):
    """After `after` s, the screenshot of `area` is swirl-render's picture pixel for pixel."""
    equals_a_rendered_cycle(lambda: picture_of(compositor.screenshot(*area)), pictures, demo.started_at, after, name, OUTPUT)


def floats_at_its_size(demo, what):
    x, y, width, height = content(demo.node)
    check(demo.floating, f"{what}: the window is tiled, not floating")
    check((width, height) == (320, 200), f"{what}: the window is {width} × {height}")
    return x, y, width, height


def is_full_screen(compositor, demo):
    node = [n for n, _ in compositor.windows() if n.get("pid") == demo.node["pid"]]
    return node and node[0].get("fullscreen_mode") == 1 and content(node[0])[2:] == OUTPUT_SIZE


def rendered_cycles():
    """swirl-render's picture at the end of each of the first 1200 cycles: before the demo starts."""
    with RenderedSteps() as rendered:
        return rendered.pictures(120, 120, 1200)


def window_and_full_screen_are_exact(compositor, demo, pictures, chord, name):
    area = floats_at_its_size(demo, name)
    equals_a_rendered_picture(compositor, demo, area, lambda rows: rows, pictures, f"{name}-window")
    chord("Alt_L", "Return")
    wait_for_state(lambda: is_full_screen(compositor, demo), f"{name}: Alt+Enter gave no full screen")
    # 1280 × 800 is the picture 4 times over, edge to edge.
    equals_a_rendered_picture(compositor, demo, (0, 0, *OUTPUT_SIZE), lambda rows: whole_pixels(rows, 4), pictures,
                              f"{name}-full-screen", after=time.monotonic() - demo.started_at + 0.3)
    chord("Alt_L", "Return")
    wait_for_state(lambda: not is_full_screen(compositor, demo), f"{name}: Alt+Enter did not return to the window")
    demo.node, demo.floating = demo.window()
    floats_at_its_size(demo, f"{name} back from full screen")


def wait_for_state(condition, message, timeout=PROMPTLY):
    """condition() asks sway for its tree: every 20 ms is often enough."""
    wait_for(condition, message, timeout, interval=0.02)


def ends_with_one_line_naming(demo, since, what, naming):
    """The harness's one line, within the one generous bound of the fault, naming the display that failed."""
    message = ends_with_one_line(demo, since, what)
    took = time.monotonic() - since
    check(took <= PROMPTLY, f"{what}: took {took:.2f} s to end, more than {PROMPTLY} s")
    check(naming in message, f"{what}: the message does not name {naming}: {message!r}")


# ---- native Wayland

@wayland_test()
def case_floats_exact_in_window_and_full_screen(compositor, keyboard):
    """320 × 200, floating, title and app id swirl; the picture exact in the window and, after
    Alt+Enter, in full screen; Alt+Enter again back to the window; a key ends it."""
    pictures = rendered_cycles()
    demo = started(compositor)
    check(demo.node.get("app_id") == "swirl" and demo.node.get("name") == "swirl",
          f"app id {demo.node.get('app_id')!r}, title {demo.node.get('name')!r}")
    window_and_full_screen_are_exact(compositor, demo, pictures, keyboard.chord, "wayland")
    keyboard.chord("q")
    with labelled("q"):
        ends_with_status_0(demo)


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


@wayland_test()
def case_keys_end_it(compositor, keyboard):
    for chord in KEYS_THAT_END_IT:
        demo = started(compositor)
        keyboard.chord(*chord)
        with labelled("+".join(chord)):
            ends_with_status_0(demo)


@wayland_test()
def case_keys_that_do_not_end_it(compositor, keyboard):
    """Modifiers alone, Alt chords (right Alt on a layout where it is Alt), and Alt+Enter twice."""
    demo = started(compositor)
    for chord in (["Shift_L"], ["Control_L"], ["Alt_L"], ["Alt_L", "a"], ["Alt_R", "a"], ["Alt_L", "F4"],
                  ["Alt_L", "Return"], ["Alt_L", "Return"]):
        keyboard.chord(*chord)
        check(demo.stays_running(0.3), f"{'+'.join(chord)} ended the demo")
    keyboard.chord("q")
    with labelled("q"):
        ends_with_status_0(demo)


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


# ---- the key rules, chord by chord, through SDL's Wayland keyboard on two layouts
# Each row: the strokes ("a+b" pressed in order and released in reverse, ", " between strokes,
# names as xkbcommon spells them) and whether they end the demo.
KEY_CHORDS = {
    "us": [
        ("Control_L+1", False), ("Control_L+3", False), ("Control_L+semicolon", False),
        ("Control_L+slash", False), ("Control_L+KP_Divide", False),
        ("Control_L+2", False),                    # code 0, which is no key
        ("Pause", False), ("Print", False), ("Menu", False), ("Super_L", False), ("Super_R", False),
        ("KP_Begin", False),                       # keypad 5, Num Lock off
        # F13 to F24 as evdev's keymap has them (F19 and F24 have no key symbol there)
        ("XF86Tools", False), ("XF86Launch5", False), ("XF86Launch9", False),
        ("XF86AudioMicMute", False), ("XF86TouchpadOff", False),
        ("XF86AudioPlay", False), ("XF86AudioRaiseVolume", False), ("XF86AudioMute", False),
        # Ctrl wins over Shift, as on the PC
        ("Control_L+Shift_L+6", True), ("Control_L+Shift_L+minus", True),
        ("Control_L+Shift_L+bracketleft", True), ("Control_L+Shift_L+bracketright", True),
        ("Control_L+Shift_L+backslash", True),
    ],
    "de": [
        ("dead_circumflex, e", True),              # ê
        ("dead_circumflex, x", True),              # a key the dead key cannot combine with counts
        ("dead_acute, Shift_L+x", True),
        ("Alt_L+dead_circumflex, x", True),        # the Alt chord leaves nothing behind
        # (but SDL 2.26 has no way to clear the dead key it holds from the chord: a second dead
        # key after it types ^ at once, where X11 waits for its own key)
    ],
}


def chord_table(compositor, keyboard, rows):
    """The rows that must not end the demo share one run, in order, and a last q must still end
    it; each row that ends it gets a run of its own. Every wrong row is reported, not the first."""
    wrong = []
    demo = rows_that_do_nothing(lambda: started(compositor), lambda row: type_row(keyboard, row, STROKE_GAP), rows, wrong)
    keyboard.chord("q")
    with labelled("q after the rows that do nothing"):
        ends_with_status_0(demo)
    for row, ends in rows:
        if ends:
            demo = started(compositor)
            type_row(keyboard, row, STROKE_GAP)
            ended_or_noted(demo, row, wrong)
    check(not wrong, "; ".join(wrong))


@wayland_test()
def case_key_chords_us(compositor, keyboard):
    chord_table(compositor, keyboard, KEY_CHORDS["us"])


@wayland_test(keyboard="de")
def case_key_chords_de(compositor, keyboard):
    chord_table(compositor, keyboard, KEY_CHORDS["de"])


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
def case_close_request_and_signals_end_it(compositor, keyboard):
    demo = started(compositor)
    compositor.message('[app_id="swirl"] kill')
    with labelled("swaymsg kill"):
        ends_with_status_0(demo)
    for stop in (signal.SIGINT, signal.SIGTERM):
        demo = started(compositor)
        demo.process.send_signal(stop)
        with labelled(stop.name):
            ends_with_status_0(demo)


@wayland_test()
def case_compositor_killed(compositor, keyboard):
    """With an X display named that does not answer, SDL falls back on Wayland: the line names
    the compositor's socket, and not that display."""
    demo = started(compositor, DISPLAY=":9999")
    check(demo.stays_running(0.3), "the demo ended early")
    since = time.monotonic()
    compositor.kill()
    ends_with_one_line_naming(demo, since, "the compositor killed", compositor.socket)
    check(":9999" not in demo.stderr(), f"the message names the X display: {demo.stderr()!r}")


@wayland_test()
def case_failures_name_the_wayland_display(compositor, keyboard):
    """Asked for Wayland, a display that is not there is named, and not the X display beside it."""
    demo = Demo(compositor, BINARY, env=compositor.env(SDL_VIDEODRIVER="wayland", WAYLAND_DISPLAY="wayland-77", DISPLAY=":76"))
    ends_with_one_line_naming(demo, demo.started_at, "no such Wayland display", "wayland-77")
    check(":76" not in demo.stderr(), f"the message names the X display: {demo.stderr()!r}")


# ---- the same through the compositor's XWayland

@wayland_test(xwayland=True)
def case_xwayland_floats_exact_in_window_and_full_screen(compositor, keyboard):
    pictures = rendered_cycles()
    demo = on_x(compositor)
    check((demo.node.get("window_properties") or {}).get("class") == "swirl", f"class {demo.node.get('window_properties')}")
    window_and_full_screen_are_exact(compositor, demo, pictures, lambda *keys: x_chord(compositor, *keys), "xwayland")
    x_chord(compositor, "q")
    with labelled("q"):
        ends_with_status_0(demo)


@wayland_test(xwayland=True)
def case_xwayland_keys_close_and_compositor_killed(compositor, keyboard):
    for chord in (["a"], ["Escape"], ["Shift_L", "a"]):
        demo = on_x(compositor)
        x_chord(compositor, *chord)
        with labelled("+".join(chord)):
            ends_with_status_0(demo)
    demo = on_x(compositor)
    x_chord(compositor, "Alt_L", "a")
    check(demo.stays_running(0.3), "Alt+a ended the demo")
    compositor.message('[class="swirl"] kill')
    with labelled("swaymsg kill"):
        ends_with_status_0(demo)
    demo = on_x(compositor)
    since = time.monotonic()
    compositor.kill()
    ends_with_one_line_naming(demo, since, "the compositor killed", compositor.x_display)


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
        layout = options.get("keyboard", "us")
        yield (compositor, Keyboard(compositor, KEYBOARD_TOOL, layout) if layout else KEYBOARD_TOOL)
    finally:
        compositor.close()


if __name__ == "__main__":
    sys.exit(wayland_test.main("BINARY KEYBOARD_TOOL CASE [OUTPUT_DIR]", compositor_for))
