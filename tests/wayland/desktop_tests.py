# SPDX-License-Identifier: MIT
"""The real demo, natively, on the other headless compositors (desktops.py): KWin, weston (nested
in sway, for a seat) and mutter, each with its own screenshots and keys:
python3 desktop_tests.py BINARY KEYBOARD_TOOL FAKE_KEYS_TOOL CASE [OUTPUT_DIR].

KWin and mutter blur any surface they scale, so these cases are where the demo's own scaling
into device-size buffers shows; weston's pixman renderer shows an X byte of 0 as black.
One compositor per case, with short lists: KWin and mutter take a while to start.
"""

import contextlib
import os
import sys
import time

import numpy

from harness import window_contract as contract
from harness.cases import Cases, Skip, output_folder
from harness.picture_match import RenderedSteps, differing_pixels, equals_a_rendered_cycle, whole_pixels
from harness.xharness import TestFailure, check, ends_with_status_0, labelled, wait_for

from wayland_checks import centred_picture, ends_with_one_line_naming
from compositor import Demo, Keyboard
from desktops import Kwin, Mutter, MutterKeyboard, Weston
from wayland_contract import OnWayland

BINARY = None
KEYBOARD_TOOL = None
FAKE_KEYS_TOOL = None
OUTPUT = None
# @desktop_test(compositor="kwin" | "weston" | "mutter", ...) declares a case; the other options
# go to that compositor's class (size, scale, outputs, layout).
desktop_test = Cases()


PICTURES = []


def rendered_cycles():
    """The contract's rendered cycles, made once for the case: 3000 of them (about 15 s of the demo),
    since a look through mutter's ScreenCast takes seconds on a loaded machine, and the demo ran past
    the first 1200 cycles before a full-screen look came (2 cores)."""
    if not PICTURES:
        PICTURES.extend(contract.rendered_cycles(3000))
    return PICTURES


def picture_colours():
    """The colours of the picture over its first 1200 cycles but black, packed 0xRRGGBB, from one
    picture in ten (the palette drifts slowly): how weston's and mutter's adapters find the window."""
    colours = set()
    with RenderedSteps() as rendered:
        sparse = rendered.pictures(120, 1200, 120)
    for _, palette, pixels in sparse:
        packed = numpy.array([(r << 16) | (g << 8) | b for r, g, b in palette] + [0] * (256 - len(palette)), numpy.uint32)
        colours.update(packed[numpy.unique(numpy.frombuffer(pixels, numpy.uint8))].tolist())
    return numpy.array(sorted(colours - {0}), numpy.uint32)


def started(desktop):
    if desktop.name in ("weston", "mutter") and not hasattr(desktop, "picture_colours"):
        desktop.picture_colours = picture_colours()
    demo = Demo(desktop, BINARY, env=desktop.env())
    seen = []

    def shown():
        """The window once two looks in a row find it alike: a window caught as the compositor
        maps it (growing into place on mutter, half drawn) is found at another size (seen under load)."""
        check(demo.running(), f"the demo ended early: {demo.stderr()!r}")
        seen.append(desktop.demo_window(demo))
        return seen[-1] if len(seen) > 1 and seen[-1] and seen[-1] == seen[-2] else None
    demo.shown = wait_for(shown, "no window appeared", 20, interval=0.1)
    return demo


def wait_for_full_screen(desktop, demo, on):
    def there():
        window = desktop.demo_window(demo)
        return window if window and window["full_screen"] == on else None
    return wait_for(there, f"Alt+Enter {'gave no full screen' if on else 'did not return to the window'}", interval=0.1)


def nearest_picture(shot, width, height):
    """The picture of a screenshot showing it at a fractional scale by nearest neighbours: device
    pixel d shows screen pixel floor(d × 320 / width); checks that every device pixel does."""
    columns = numpy.arange(width) * 320 // width
    rows = numpy.arange(height) * 200 // height
    firsts_x = numpy.searchsorted(columns, numpy.arange(320))
    firsts_y = numpy.searchsorted(rows, numpy.arange(200))
    picture = shot[firsts_y][:, firsts_x]
    check((picture[rows][:, columns] == shot).all(), "the picture is blended or uneven beyond nearest neighbours")
    return picture


def nearest_picture_within(shot, width, height, pictures):
    """nearest_picture of the width × height device pixels at the place in the shot where they
    are one and nearest a rendered picture: the place of a window at a fractional scale is
    rounded by the compositor, and one place two screen rows off can pass for nearest too."""
    found, failures = [], []
    for top in range(shot.shape[0] - height + 1):
        for left in range(shot.shape[1] - width + 1):
            try:
                found.append(nearest_picture(shot[top:top + height, left:left + width], width, height))
            except TestFailure as failure:
                failures.append(failure)
    if not found:
        raise failures[0] if failures else TestFailure("the shot is smaller than the picture")
    return min(found, key=lambda picture: differing_pixels(picture, pictures)[0])


def exact(desktop, demo, area, picture_of, pictures, name, after):
    equals_a_rendered_cycle(lambda: picture_of(desktop.screenshot(*area)), pictures, demo.started_at, after, name, OUTPUT)


def window_and_full_screen(desktop, keyboard, name, device=1):
    """The window 320 × 200 logical with a frame drawn around it, its picture exact at `device`
    pixels to one; full screen the whole factor of device pixels, centred on black; q ends it."""
    pictures = rendered_cycles()
    demo = started(desktop)
    window = demo.shown
    check(window["content"][2:] == (320, 200), f"{name}: the window is {window['content'][2:]}")
    check(window.get("decorated", window.get("frame", (0, 0, 0, 0))[3] > window["content"][3]),
          f"{name}: no frame is drawn around the window")
    exact(desktop, demo, window["content"], lambda shot: whole_pixels(shot, device), pictures, f"{name}-window", 1.1)
    keyboard.chord("Alt_L", "Return")
    wait_for_full_screen(desktop, demo, True)
    width, height = desktop.output_size
    factor = min(width * device // 320, height * device // 200)
    exact(desktop, demo, (0, 0, width, height), lambda shot: centred_picture(shot, factor), pictures, f"{name}-full-screen",
          time.monotonic() - demo.started_at + 0.3)
    keyboard.chord("Alt_L", "Return")
    wait_for_full_screen(desktop, demo, False)
    keyboard.chord("q")
    with labelled("q"):
        ends_with_status_0(demo)


def keys_end_it_or_not(desktop, keyboard, ending, not_ending):
    demo = started(desktop)
    for chord in not_ending:
        keyboard.chord(*chord)
        check(demo.stays_running(0.3), f"{'+'.join(chord)} ended the demo")
    keyboard.chord("q")
    with labelled("q after the keys that do nothing"):
        ends_with_status_0(demo)
    for chord in ending:
        demo = started(desktop)
        keyboard.chord(*chord)
        with labelled("+".join(chord)):
            ends_with_status_0(demo)


def killed(desktop):
    demo = started(desktop)
    check(demo.stays_running(0.3), "the demo ended early")
    since = time.monotonic()
    desktop.kill()
    ends_with_one_line_naming(demo, since, "the compositor killed", desktop.socket)


ENDING = [["a"], ["Escape"], ["Shift_L", "a"], ["Return"]]
# Alt+F4 is left out: KWin and mutter take it and ask the window to close.
NOT_ENDING = [["Shift_L"], ["Control_L"], ["Alt_L"], ["Alt_L", "a"], ["F10"]]


# ---- KWin

@desktop_test(compositor="kwin")
def case_kwin_window_and_full_screen_exact(desktop, keyboard):
    """The Breeze frame is KWin's own (xdg-decoration); full screen fills the output, where KWin
    would put a small surface at (0, 0)."""
    window_and_full_screen(desktop, keyboard, "kwin")


@desktop_test(compositor="kwin", scale=2, size=(2560, 1600))
def case_kwin_output_scale_2_is_crisp(desktop, keyboard):
    """KWin blurs any buffer it scales: the demo's 640 × 400 buffer at scale 2 is exact, 2 × 2 squares."""
    window_and_full_screen(desktop, keyboard, "kwin-scale-2", device=2)


@desktop_test(compositor="kwin", scale=1.5, size=(1920, 1200))
def case_kwin_fractional_scale_maps_one_to_one(desktop, keyboard):
    """At 1.5 KWin offers fractional scale: a 480 × 300 buffer for the 320 × 200 window, each
    device pixel one screen pixel's colour, never blended."""
    pictures = rendered_cycles()
    demo = started(desktop)
    check(demo.shown["content"][2:] == (320, 200), f"the window is {demo.shown['content'][2:]}")
    # KWin may put the window at a fractional logical place: the picture is looked for a few device pixels round it.
    x, y, _, _ = demo.shown["content"]
    exact(desktop, demo, (x - 2, y - 2, 324, 204), lambda shot: nearest_picture_within(shot, 480, 300, pictures), pictures,
          "kwin-scale-1.5", 1.1)
    keyboard.chord("q")
    with labelled("q"):
        ends_with_status_0(demo)


@desktop_test(compositor="kwin", layout="us,de")
def case_kwin_layout_switch_while_running(desktop, keyboard):
    """KWin switches between the layouts of one keymap (a group, not a new keymap): right Alt is
    Alt on the US one, so right Alt+q does not end it; on the German one it is AltGr, and AltGr+q
    types @, which does."""
    demo = started(desktop)
    keyboard.chord("code:100", "q")
    check(demo.stays_running(0.5), "right Alt+q on the US layout ended the demo")
    desktop.switch_layout(1)
    time.sleep(0.2)  # the new group reaches the demo with the next modifiers event
    keyboard.chord("code:100", "q")
    with labelled("AltGr+q after the switch to German"):
        ends_with_status_0(demo)


@desktop_test(compositor="kwin", outputs=2)
def case_kwin_full_screen_on_the_second_output(desktop, keyboard):
    """Moved to KWin's second output, Alt+Enter fills that output, 4 times over, edge to edge."""
    pictures = rendered_cycles()
    demo = started(desktop)
    desktop.move_to_output(1)
    wait_for(lambda: desktop.demo_window(demo)["content"][0] >= 1280, "the window did not move to the second output", interval=0.1)
    keyboard.chord("Alt_L", "Return")
    window = wait_for_full_screen(desktop, demo, True)
    check(window["content"] == (1280, 0, 1280, 800), f"full screen at {window['content']}, not on the second output")
    exact(desktop, demo, (1280, 0, 1280, 800), lambda shot: whole_pixels(shot, 4), pictures, "kwin-second-output",
          time.monotonic() - demo.started_at + 0.3)
    keyboard.chord("q")
    with labelled("q"):
        ends_with_status_0(demo)


@desktop_test(compositor="kwin")
def case_kwin_keys_that_do_not_end_it(desktop, keyboard):
    """The contract's list but Alt+F4, which KWin takes to close the window (keys_end_it is the contract's)."""
    keys_end_it_or_not(desktop, keyboard, [], NOT_ENDING)


@desktop_test(compositor="kwin")
def case_kwin_num_lock_on_at_start(desktop, keyboard):
    """Num Lock on before the demo starts: keypad 5 types 5, which ends it."""
    keyboard.chord("Num_Lock")
    demo = started(desktop)
    keyboard.chord("code:76")
    with labelled("keypad 5 with Num Lock on"):
        ends_with_status_0(demo)


@desktop_test(compositor="kwin", layout="de")
def case_kwin_altgr_on_a_german_layout(desktop, keyboard):
    """The layout KWin was given reaches the demo: AltGr+q types @, which ends it; AltGr alone does not."""
    demo = started(desktop)
    keyboard.chord("ISO_Level3_Shift")
    check(demo.stays_running(0.3), "AltGr alone ended the demo")
    keyboard.chord("ISO_Level3_Shift", "q")
    with labelled("AltGr+q"):
        ends_with_status_0(demo)


# ---- weston

@desktop_test(compositor="weston")
def case_weston_window_and_full_screen_exact(desktop, keyboard):
    """weston draws no frames: libdecor's is drawn around the window. Its pixman renderer shows
    an X byte of 0 as black, so this also says the byte is 0xFF."""
    window_and_full_screen(desktop, keyboard, "weston")


@desktop_test(compositor="weston", scale=2, size=(2560, 1600))
def case_weston_output_scale_2_is_crisp(desktop, keyboard):
    window_and_full_screen(desktop, keyboard, "weston-scale-2", device=2)


# ---- mutter

@desktop_test(compositor="mutter")
def case_mutter_window_and_full_screen_exact(desktop, keyboard):
    """mutter draws no frames and has no xdg-decoration: libdecor's frame is drawn around the window."""
    window_and_full_screen(desktop, keyboard, "mutter")


@desktop_test(compositor="mutter", size=(2560, 1600), scale=2)
def case_mutter_output_scale_2_is_crisp(desktop, keyboard):
    """mutter blurs any buffer it scales, and its layout is physical (logical sizes in device
    pixels): the demo's 640 × 400 buffer at scale 2 is exact, 2 × 2 squares."""
    window_and_full_screen(desktop, keyboard, "mutter-scale-2", device=2)


@desktop_test(compositor="mutter")
def case_mutter_keys(desktop, keyboard):
    keys_end_it_or_not(desktop, keyboard, ENDING, NOT_ENDING)


@desktop_test(compositor="mutter")
def case_mutter_killed(desktop, keyboard):
    killed(desktop)


# ---- the window contract (harness/window_contract.py) on KWin and weston, through the Wayland
# adapter: KWin takes Alt+F4 for itself (it closes the window), and weston has no close request
# from outside, so those cases are left out there; mutter's screenshots are too slow for it.

class OnKwin(OnWayland):
    name = "kwin"  # no chord rows of its own: sway's Wayland rows say the keymap's part
    options = {"*": {"compositor": "kwin"}}


class OnWeston(OnWayland):
    name = "weston"
    options = {"*": {"compositor": "weston"}}


contract.declare(desktop_test, OnKwin, prefix="kwin_", leave_out=("window_icon", "keys_that_do_not_end_it"))
contract.declare(desktop_test, OnWeston, prefix="weston_", leave_out=("window_icon", "close_request_ends_it"))


@contextlib.contextmanager
def desktop_for(arguments, options):
    """BINARY KEYBOARD_TOOL FAKE_KEYS_TOOL [OUTPUT_DIR]."""
    global BINARY, KEYBOARD_TOOL, FAKE_KEYS_TOOL, OUTPUT
    BINARY, KEYBOARD_TOOL, FAKE_KEYS_TOOL = (os.path.abspath(a) for a in arguments[:3])
    OUTPUT = output_folder(arguments, 3)
    options = dict(options)
    kind = options.pop("compositor")
    if kind == "kwin":
        if not os.path.exists(FAKE_KEYS_TOOL):
            raise Skip("the fake-input key tool was not built (Debian: plasma-wayland-protocols)")
        desktop = Kwin(**options)
    elif kind == "weston":
        if not os.path.exists(KEYBOARD_TOOL):
            raise Skip("the virtual keyboard tool was not built (Debian: libwayland-dev, libxkbcommon-dev)")
        desktop = Weston(KEYBOARD_TOOL, **options)
    else:
        desktop = Mutter(**options)
    try:
        if kind == "weston":
            BINARY = desktop.sway.own_copy(BINARY)
            desktop.picture_colours = picture_colours()
            keyboard = desktop.keyboard
        elif kind == "kwin":
            keyboard = Keyboard(desktop, FAKE_KEYS_TOOL, options.get("layout") or "us")
        else:
            keyboard = MutterKeyboard(desktop)
        desktop.binary, desktop.output = BINARY, OUTPUT  # what the contract's adapters run, and keep
        yield desktop, keyboard
    finally:
        desktop.close()


if __name__ == "__main__":
    sys.exit(desktop_test.main("BINARY KEYBOARD_TOOL FAKE_KEYS_TOOL CASE [OUTPUT_DIR]", desktop_for))
