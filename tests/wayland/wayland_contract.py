# SPDX-License-Identifier: MIT
"""The window contract's adapters for a Wayland compositor: the demo as its native client (swirl's
own backend, or SDL's Wayland driver), and through its XWayland. They serve any compositor object that has

    binary, output                 the demo to run as its client; where failures' pictures go (or None)
    env(**extra), processes        a client's environment; a list the compositor ends, by pid, at its close
    socket, x_display, output_size its Wayland socket; its XWayland's display; (width, height)
    screenshot(x, y, width, height) the output's pixels there, a numpy array of (r, g, b)
    demo_window(demo)              {title, app_id, x_class, floating, full_screen, content} or None
    close_window(demo, on_x)       what the window's close button does
    kill()                         the compositor gone at once, as a crash takes it

with a keyboard that has chord(*keysyms) (compositor.py's sway and Keyboard have all of it):
contract.declare(cases, OnWayland) runs the contract on it.
"""

from harness import window_contract as contract
from harness.picture_match import whole_pixels
from harness.xharness import check, ends_with_status_0, wait_for

from compositor import Demo, wait_for_x_focus, x_chord

XKBCOMMON_NAMES = {"AltGr": "ISO_Level3_Shift"}


class OnWayland(contract.Backend):
    """The demo as a native client of a compositor, keys through the virtual keyboard."""

    name = "wayland"
    on_x = False
    one_at_a_time = True

    def __init__(self, compositor, keyboard):
        self.compositor, self.keyboard, self.output = compositor, keyboard, compositor.output

    def env(self, **extra):
        return self.compositor.env(**extra)

    def start(self, alone=False, **extra):
        demo = Demo(self.compositor, self.compositor.binary, env=self.env(**extra))
        self.window(demo)
        return demo

    def window(self, demo):
        def shown():
            check(demo.running(), f"the demo ended early: {demo.stderr()!r}")
            return self.compositor.demo_window(demo)
        return wait_for(shown, "no window appeared", 10, interval=0.02)

    def chord(self, *keys):
        # The chord table's names are X's; xkbcommon spells AltGr and the XF86 keys its own way.
        self.keyboard.chord(*(XKBCOMMON_NAMES.get(key, key.replace("XF86_", "XF86")) for key in keys))

    @staticmethod
    def layout_options(layout):
        return {"keyboard": layout}

    def ends(self, demo):
        ends_with_status_0(demo)

    def check_window(self, demo):
        window = self.window(demo)
        check(window["app_id"] == "swirl" and window["title"] == "swirl",
              f"app id {window['app_id']!r}, title {window['title']!r}")
        self.floats_at_its_size(window)

    @staticmethod
    def floats_at_its_size(window):
        check(window["floating"], "the window is tiled, not floating")
        check(window["content"][2:] == (320, 200), f"the window is {window['content'][2]} × {window['content'][3]}")

    def close_request(self, demo):
        self.compositor.close_window(demo, self.on_x)

    def wait_until_full_screen(self, demo, on):
        size = tuple(self.compositor.output_size) if on else (320, 200)

        def there():
            window = self.compositor.demo_window(demo)
            return window and window["full_screen"] == on and window["content"][2:] == size
        wait_for(there, f"Alt+Enter {'gave no full screen' if on else 'did not return to the window'}", interval=0.02)

    def shown_picture(self, demo, full):
        if full:  # 1280 × 800 is the picture 4 times over, edge to edge
            return lambda: whole_pixels(self.compositor.screenshot(0, 0, *self.compositor.output_size), 4)
        window = self.window(demo)
        self.floats_at_its_size(window)
        return lambda: self.compositor.screenshot(*window["content"])

    def start_to_lose(self):
        return self.start()

    def lose_display(self, demo):
        self.compositor.kill()
        return self.compositor.socket

    def check_loss_line(self, demo, line):
        pass


class OnSdlWayland(OnWayland):
    """The demo through SDL 2's Wayland driver, the fallback a person picks with SWIRL_WAYLAND=sdl."""

    name = "sdl_wayland"  # SDL's own compose: after Alt+^ a second ^ types ^ at once, which it cannot undo

    def env(self, **extra):
        return self.compositor.env(SWIRL_WAYLAND="sdl", **extra)

    def start_to_lose(self):
        """With an X display named that does not answer, SDL falls back on Wayland: the line names
        the compositor's socket, and not that display."""
        return self.start(DISPLAY=":9999")

    def check_loss_line(self, demo, line):
        check(":9999" not in line, f"the message names the X display: {line!r}")


class OnXWayland(OnWayland):
    """The demo through the compositor's XWayland: SDL 2 takes X11 whenever DISPLAY is set."""

    name = "xwayland"  # X's keys, which the chord table's rows for X11 and Wayland are not
    options = {"*": {"xwayland": True}}
    on_x = True

    def env(self, **extra):
        return self.compositor.env(DISPLAY=self.compositor.x_display, **extra)

    def start(self, alone=False, **extra):
        demo = super().start(alone, **extra)
        wait_for_x_focus(self.compositor)
        return demo

    def chord(self, *keys):
        x_chord(self.compositor, *keys)

    def check_window(self, demo):
        window = self.window(demo)
        check(window["x_class"] == "swirl", f"class {window['x_class']!r}")
        self.floats_at_its_size(window)

    def start_to_lose(self):
        return self.start()

    def lose_display(self, demo):
        self.compositor.kill()
        return self.compositor.x_display

    def check_loss_line(self, demo, line):
        pass
