# SPDX-License-Identifier: MIT
"""The window contract: what the demo's window does on every backend, written once. Each backend's
test file has a small adapter (a Backend) that starts the demo there, types keys, asks to close,
looks at the window and takes the display away; contract.declare(cases, make_backend) declares
the contract's cases in that file's Cases, under the same names on every backend:

    window_appears            320 × 200, titled swirl (and the backend's own facts), a key ends it
    window_icon               the program's own icon, where the window system carries one
    keys_end_it               each of KEYS_THAT_END_IT, in a run of its own, ends it with status 0
    keys_that_do_not_end_it   none of KEYS_THAT_DO_NOT_END_IT ends it; q still does
    close_request_ends_it     the window system's close request ends it with status 0
    signals_end_it            SIGTERM, SIGINT and SIGHUP end it with status 0
    window_stays_exact        the window equals swirl-render's picture, early and after many refreshes
    full_screen_stays_exact   so does full screen (Alt+Enter), and Alt+Enter comes back to the window
    display_lost              the display going away ends it at once, with one line naming it
    key_chords_LAYOUT         the backend's rows of the chord table (window_contract.json) on LAYOUT

The key lists are window_contract.json's, which the browser test reads too."""

import json
import os
import signal
import time

from harness.picture_match import RenderedSteps, equals_a_rendered_cycle
from harness.xharness import PROMPTLY, STROKE_GAP, TestFailure, check, ends_with_one_line, labelled, strokes_of

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "window_contract.json")) as _table:
    TABLE = json.load(_table)
KEYS_THAT_END_IT = [key["x"] for key in TABLE["keys_that_end_it"]]
KEYS_THAT_DO_NOT_END_IT = [key["x"] for key in TABLE["keys_that_do_not_end_it"]]


class Backend:
    """What the contract asks of a backend; each test file's adapter fills it in. A demo it gives
    back answers running(), stays_running(s), wait_exit() and stderr(), and has started_at."""

    name = ""            # the backend's name in the chord table
    options = {}         # contract case: the Cases options the file's setup reads (a window manager, a layout)
    quiet = 0.3          # how long "the demo goes on" is watched after each key that must not end it
    ending = 0.0         # and once more after the last: how long a backend may take to end a program
    signals = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
    output = None        # where the pictures of failed matches go
    one_at_a_time = False  # whether a run must have ended before the next starts (its window would take the keys)
    stroke_gap = STROKE_GAP  # between the strokes of a row, as a person's: the demo takes each stroke's events first

    @staticmethod
    def layout_options(layout):
        """The Cases options that give a key_chords case its layout, where the setup sets it."""
        return {"layout": layout}

    def start(self, alone=False):
        """The demo started, its window up and given the keyboard (alone: a copy by itself, where it matters)."""
        raise NotImplementedError

    def type(self, row):
        """Every stroke of a key table's row ("Control_L+c", "dead_acute, e"), in turn, stroke_gap apart."""
        for i, keys in enumerate(strokes_of(row)):
            if i > 0 and self.stroke_gap:
                time.sleep(self.stroke_gap)
            self.chord(*keys)

    def chord(self, *keys):
        raise NotImplementedError

    def ends(self, demo):
        """The demo ends promptly with status 0 (and nothing on stderr, where the backend adds none)."""
        raise NotImplementedError

    def check_window(self, demo):
        """320 × 200, titled swirl, and what else the backend can say of the window."""
        raise NotImplementedError

    def check_icon(self, demo):
        """Reads the window's icon: a function that checks it once the demo has ended; None
        where the window system carries no icon."""
        return None

    def close_request(self, demo):
        raise NotImplementedError

    def full_screen(self, demo, on):
        """Alt+Enter, and waits until the window is in full screen (on) or back at its size."""
        self.chord("Alt_L", "Return")
        self.wait_until_full_screen(demo, on)

    def wait_until_full_screen(self, demo, on):
        raise NotImplementedError

    def shown_picture(self, demo, full):
        """A function giving the 320 × 200 picture the window shows (in full screen, checking the
        black around and the whole-pixel squares)."""
        raise NotImplementedError

    def after_signal(self, demo, name):
        """What the backend checks once a signal has ended the demo (nothing left on the screen)."""

    def start_to_lose(self):
        """The demo started for display_lost (the backend may set a display beside it)."""
        return self.start()

    def lose_display(self, demo):
        """Takes the display away, as a crash or the session's end would: what the line must name."""
        raise NotImplementedError

    def check_loss_line(self, demo, line):
        """What else the backend asks of the line that said the display went."""

    def stop(self, demo):
        """Ends a run that a wrong row left going, by its pid."""
        demo.process.kill()
        demo.process.wait()

    def chord_rows(self, layout):
        return [(row["keys"], row["ends"]) for row in TABLE["key_chords"][layout] if self.name in row["on"]]

    def set_layout(self, layout):
        """Before the demo starts, where the setup has not done it already."""

    def more_on_layout(self, layout):
        """The backend's own checks on that layout, after its rows of the chord table."""


class OnXServer(Backend):
    """A backend whose window is an X window in the case's own X server (self.server), its keys
    through XTEST and its close request the window manager's WM_DELETE_WINDOW."""

    def chord(self, *keys):
        self.server.chord(*keys)

    def check_window(self, demo):
        check(demo.title() == "swirl", f"title {demo.title()!r}")
        check(demo.size() == (320, 200), f"client area {demo.size()}")

    def close_request(self, demo):
        demo.send_close_request()


def case_window_appears(b):
    demo = b.start(alone=True)
    b.check_window(demo)
    b.chord("a")
    b.ends(demo)


def case_window_icon(b):
    demo = b.start()
    checking = b.check_icon(demo)
    b.chord("q")
    b.ends(demo)
    checking()


def case_keys_end_it(b):
    for row in KEYS_THAT_END_IT:
        demo = b.start()
        b.type(row)
        with labelled(row):
            b.ends(demo)


def case_keys_that_do_not_end_it(b):
    demo = b.start()
    for row in KEYS_THAT_DO_NOT_END_IT:
        b.type(row)
        check(demo.stays_running(b.quiet), f"{row} ended the demo")
    check(demo.stays_running(b.ending), f"one of {KEYS_THAT_DO_NOT_END_IT} ended the demo")
    b.chord("q")
    with labelled("q"):
        b.ends(demo)


def case_close_request_ends_it(b):
    demo = b.start()
    b.close_request(demo)
    b.ends(demo)


def case_signals_end_it(b):
    """In full screen, where a window left behind would cover the screen."""
    for stop in b.signals:
        demo = b.start()
        b.full_screen(demo, True)
        sent = time.monotonic()
        demo.process.send_signal(stop)
        with labelled(stop.name):
            b.ends(demo)
            print(f"{stop.name}: ended {time.monotonic() - sent:.2f} s after the signal")
            b.after_signal(demo, stop.name)


def rendered_cycles(count=1200):
    """swirl-render's picture at the end of each of the first `count` cycles: before the demo starts."""
    with RenderedSteps() as rendered:
        return rendered.pictures(120, 120, count)


def case_window_stays_exact(b):
    """Refreshes repaint only what changed: after a hundred of them, before the first palette
    rebuild, and after many rebuilds, the window equals the rendered page in every pixel."""
    pictures = rendered_cycles()
    demo = b.start()
    shoot = b.shown_picture(demo, full=False)
    for name, after in (("window-early", 1.1), ("window-later", 3.0)):
        equals_a_rendered_cycle(shoot, pictures, demo.started_at, after, f"{b.name}-{name}", b.output)
    b.chord("q")
    b.ends(demo)


def case_full_screen_stays_exact(b):
    """The same in full screen: each screen pixel a whole square of its colour, black around,
    and the picture pixel for pixel the rendered page; Alt+Enter again gives the window back."""
    pictures = rendered_cycles()
    demo = b.start()
    b.full_screen(demo, True)
    shoot = b.shown_picture(demo, full=True)
    for name, after in (("full-screen-early", 1.2), ("full-screen-later", 3.5)):
        equals_a_rendered_cycle(shoot, pictures, demo.started_at, after, f"{b.name}-{name}", b.output)
    b.full_screen(demo, False)
    b.check_window(demo)
    b.chord("q")
    b.ends(demo)


def case_display_lost(b):
    demo = b.start_to_lose()
    check(demo.stays_running(0.3), "the demo ended early")
    since = time.monotonic()
    naming = b.lose_display(demo)
    line = ends_with_one_line(demo, since, "the display lost")
    took = time.monotonic() - since
    check(took <= PROMPTLY, f"took {took:.2f} s to end, more than {PROMPTLY} s")
    check(naming in line, f"the line does not name {naming}: {line!r}")
    b.check_loss_line(demo, line)


def chord_table(b, rows):
    """The rows that must not end the demo share one run, in order (their Num Lock with them), and
    a last q must still end it; should that run end, each of them gets a run of its own, to tell
    which. Each row that ends it gets a run of its own, started one after another (or each once
    the last has ended), the standalone Num Lock rows replayed between them. Every wrong row is reported, not the first."""
    quiet = [row for row, ends in rows if not ends]
    wrong = []
    demo = b.start()
    for row in quiet:
        b.type(row)
        if not demo.stays_running(b.quiet):
            break
    if demo.stays_running(b.ending):  # False once the run has ended, whenever it did
        b.chord("q")
        b.ends(demo)
    else:
        for row in quiet:
            alone = b.start()
            b.type(row)
            if not alone.stays_running(max(b.quiet, b.ending)):
                wrong.append(f"{row} ended the demo")
            else:
                b.stop(alone)
    num_lock, ending = False, []

    def ended(row, demo):
        try:
            b.ends(demo)
        except TestFailure as failure:
            wrong.append(f"{row}: {failure}")
            b.stop(demo)

    for row, ends in rows:
        if row == "Num_Lock":
            b.chord("Num_Lock")
            num_lock = not num_lock
        if ends:
            ending.append((f"{row}{' (Num Lock on)' if num_lock else ''}", b.start()))
            b.type(row)
            if b.one_at_a_time:
                ended(*ending.pop())
    for row, demo in ending:
        ended(row, demo)
    check(not wrong, "; ".join(wrong))


def chords_on(layout):
    def case(b):
        b.set_layout(layout)
        chord_table(b, b.chord_rows(layout))
        b.more_on_layout(layout)
    return case


CASES = {name.removeprefix("case_"): case for name, case in globals().items() if name.startswith("case_")}


def declare(cases, backend, prefix="", leave_out=()):
    """Declares the contract's cases in `cases` (a harness.cases.Cases) as PREFIX + name, but those
    named in leave_out, and a key_chords case for each layout the chord table has rows of the
    backend's on. Each case gets backend(*what the file's setup gives), and the options that the
    backend class's `options` gives it (under "*" those of every case)."""
    chosen = dict(CASES)
    for layout, rows in TABLE.get("key_chords", {}).items():
        if any(backend.name in row["on"] for row in rows):
            chosen[f"key_chords_{layout}"] = chords_on(layout)
    for name, body in chosen.items():
        if name in leave_out:
            continue
        options = {**backend.options.get("*", {}), **backend.options.get(name, {})}
        if name.startswith("key_chords_"):
            options.update(backend.layout_options(name.removeprefix("key_chords_")))
        cases(**options)(named(prefix + name, lambda *given, body=body: body(backend(*given))))


def named(name, function):
    function.__name__ = f"case_{name}"
    return function
