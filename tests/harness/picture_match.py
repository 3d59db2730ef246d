# SPDX-License-Identifier: MIT
"""Screenshots against swirl-render's pictures. Colours are compared as colours: a screenshot
knows no palette indices, and two indices may show one colour."""

import collections
import os
import subprocess
import tempfile
import time

from harness.png_pixels import read_palette_png, save_png
from harness.xharness import TestFailure, check

RAMP_BACKGROUND = (64, 0, 4)  # level 1 of the ramp: the colour of entry 0 after start-up


def background(rows):
    """The commonest colour of a screenshot."""
    return collections.Counter(pixel for row in rows for pixel in row).most_common(1)[0][0]


def screenshot_ids(rows, ids):
    """A screenshot's colours as one byte each, numbering new colours in `ids` as they come."""
    return bytes(ids.setdefault(pixel, len(ids)) for row in rows for pixel in row)


def colour_ids(pixels, palette, ids):
    """A rendered picture's indices as the bytes `ids` gives their colours, adding any new one."""
    table = bytes(ids.setdefault(palette[i] if i < len(palette) else (0, 0, 0), len(ids)) for i in range(256))
    return pixels.translate(table)


def mismatches(a, b):
    """How many bytes differ between two equally long byte strings."""
    xor = (int.from_bytes(a, "big") ^ int.from_bytes(b, "big")).to_bytes(len(a), "big")
    return len(a) - xor.count(0)


class RenderedSteps:
    """swirl-render's pictures, rendered and read once each: (steps, palette, pixels)."""

    def __init__(self, render=None):
        self.render = render or os.environ["SWIRL_RENDER"]
        self.folder = tempfile.TemporaryDirectory()
        self.cache = {}

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.folder.cleanup()

    def pictures(self, first, every, count):
        key = (first, every, count)
        if key not in self.cache:
            pattern = os.path.join(self.folder.name, f"r{len(self.cache)}-%05d.png")
            subprocess.run([self.render, "--steps", str(first), "--every", str(every), "--count", str(count),
                            "-o", pattern], check=True)
            self.cache[key] = [(first + i * every, *read_palette_png(pattern % (i + 1))[2:]) for i in range(count)]
        return self.cache[key]


def exact_step(rows, pictures):
    """The steps of the picture that the screenshot equals pixel for pixel, or None."""
    ids = {}
    shot = screenshot_ids(rows, ids)
    for steps, palette, pixels in pictures:
        if len(ids) <= 256 and colour_ids(pixels, palette, dict(ids)) == shot:
            return steps
    return None


def closest_difference(rows, pictures):
    """(pixels that differ, steps) of the picture nearest the screenshot."""
    ids = {}
    shot = screenshot_ids(rows, ids)
    return min((mismatches(colour_ids(pixels, palette, ids), shot), steps) for steps, palette, pixels in pictures)


def equals_a_rendered_cycle(shoot, pictures, started_at, after, name, folder):
    """Once `after` s have passed since started_at, the picture shoot() gives must equal a
    rendered cycle pixel for pixel. A screenshot falls inside a cycle's few microseconds of
    drawing about once in 300: such a picture is no cycle's, and one more settles it. A picture
    that matches none is kept in `folder` as NAME.png (with none given, nowhere)."""
    time.sleep(max(0.0, after - (time.monotonic() - started_at)))
    for _ in range(2):
        rows = shoot()
        steps = exact_step(rows, pictures)
        if steps is not None:
            print(f"{name}: the picture equals swirl-render's after {steps} steps, 0 pixels differ")
            return
        time.sleep(0.05)
    save_png(folder, name, rows)
    difference, steps = closest_difference(rows, pictures)
    raise TestFailure(f"{name}: no rendered cycle equals the picture; the closest, after {steps} steps, differs in {difference} pixels")


def closest_step(rows, rendered, most_cycles):
    """The step nearest the screenshot, and how many pixels differ: first the nearest cycle end
    within `most_cycles`, then every step of the cycle on either side of it."""
    check(len(set(pixel for row in rows for pixel in row)) < 200, "more colours on the screen than the ramp has")
    _, cycle_steps = closest_difference(rows, rendered.pictures(120, 120, most_cycles))
    difference, steps = closest_difference(rows, rendered.pictures(max(1, cycle_steps - 120), 1, 241))
    return steps, difference


def whole_pixels(rows, scale):
    """The picture of a screenshot showing each pixel as a scale × scale square; checks the squares."""
    picture = [[rows[scale * y][scale * x] for x in range(320)] for y in range(200)]
    for y in range(200 * scale):
        row, source = rows[y], picture[y // scale]
        check(all(row[x] == source[x // scale] for x in range(320 * scale)), f"screen row {y // scale} is not {scale} × {scale} squares")
    return picture
