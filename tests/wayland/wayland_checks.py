# SPDX-License-Identifier: MIT
"""What the Wayland cases check alike on every compositor: a full-screen picture centred on black,
and the one line of a display that failed."""

import time

import numpy

from harness.picture_match import whole_pixels
from harness.xharness import PROMPTLY, check, ends_with_one_line


def centred_picture(shot, factor):
    """The picture of a screenshot that shows it `factor` times over, centred on black: the
    border black, each pixel a factor × factor square."""
    height, width = shot.shape[:2]
    left, top = (width - 320 * factor) // 2, (height - 200 * factor) // 2
    border = numpy.ones((height, width), bool)
    border[top:top + 200 * factor, left:left + 320 * factor] = False
    check(not shot[border].any(), "the border around the picture is not black")
    return whole_pixels(shot[top:top + 200 * factor, left:left + 320 * factor], factor)


def ends_with_one_line_naming(demo, since, what, naming):
    """The harness's one line, within the one generous bound of the fault, naming the display that failed."""
    message = ends_with_one_line(demo, since, what)
    took = time.monotonic() - since
    check(took <= PROMPTLY, f"{what}: took {took:.2f} s to end, more than {PROMPTLY} s")
    check(naming in message, f"{what}: the message does not name {naming}: {message!r}")
