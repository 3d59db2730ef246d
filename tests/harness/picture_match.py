# SPDX-License-Identifier: MIT
"""Screenshots against swirl-render's pictures: the one matcher for every backend's pictures (X11,
Wine, Wayland, the screen saver's windows of any size). A screenshot is a numpy array of height ×
width × 3 bytes (r, g, b). Colours are compared as colours: a screenshot knows no palette indices,
and two indices may show one colour."""

import os
import subprocess
import tempfile
import time

import numpy

from harness.png_pixels import read_palette_png, save_png
from harness.xharness import PROMPTLY, TestFailure, check

RAMP_BACKGROUND = (64, 0, 4)  # level 1 of the ramp: the colour of entry 0 after start-up
BLACK = (0, 0, 0)
# Pixels compared first, to set a picture aside cheaply: most pictures differ in some of them.
SAMPLES = numpy.random.default_rng(1).integers(0, 320 * 200, 400)


def packed(shot):
    """Each pixel's colour as one number, 0xRRGGBB."""
    wide = shot.astype(numpy.uint32)
    return wide[..., 0] << 16 | wide[..., 1] << 8 | wide[..., 2]


def colour_count(shot):
    return len(numpy.unique(packed(shot)))


def background(shot):
    """The commonest colour of a screenshot, as (r, g, b)."""
    values, counts = numpy.unique(packed(shot), return_counts=True)
    value = int(values[counts.argmax()])
    return value >> 16, value >> 8 & 0xFF, value & 0xFF


def is_all(shot, colour):
    """Whether every pixel of the screenshot (or of a part of it) is that colour."""
    return bool((shot == numpy.array(colour, dtype=numpy.uint8)).all())


class RenderedSteps:
    """swirl-render's pictures, rendered and read once each: (steps, palette, pixels), the palette
    256 × 3 bytes, the pixels 200 × 320 indices."""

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
            pictures = []
            # A few hundred files at a time, each read and removed, so that TMPDIR holds little at once.
            for start in range(0, count, 300):
                chunk = min(300, count - start)
                pattern = os.path.join(self.folder.name, f"r{len(self.cache)}-{start}-%05d.png")
                subprocess.run([self.render, "--steps", str(first + start * every), "--every", str(every), "--count", str(chunk),
                                "-o", pattern], check=True)
                for i in range(chunk):
                    pictures.append((first + (start + i) * every, *picture_of_png(pattern % (i + 1))))
                    os.remove(pattern % (i + 1))
            self.cache[key] = pictures
        return self.cache[key]


def picture_of_png(path):
    """(palette, pixels) of a palette PNG of swirl-render's, as numpy arrays."""
    width, height, palette, pixels = read_palette_png(path)
    table = numpy.zeros((256, 3), dtype=numpy.uint8)
    table[:len(palette)] = palette[:256]
    return table, numpy.frombuffer(pixels, dtype=numpy.uint8).reshape(height, width)


def fit(width, height):
    """(enlarge, reduce, left, top, picture width, picture height), as the kit lays the picture out
    in a window of that size (platform/picture_fit.cpp): enlarged by whole pixels, or reduced."""
    if width >= 320 and height >= 200:
        enlarge = min(width // 320, height // 200)
        return enlarge, 1, (width - 320 * enlarge) // 2, (height - 200 * enlarge) // 2, 320 * enlarge, 200 * enlarge
    reduce = max(-(-320 // width), -(-200 // height))
    w, h = -(-320 // reduce), -(-200 // reduce)
    return 1, reduce, (width - w) // 2, (height - h) // 2, w, h


def reduced(rgb, reduce):
    """The picture averaged down by `reduce`, each mean rounded to nearest, the last row and column
    of blocks over what is left of the picture, as the saver does."""
    height, width = rgb.shape[:2]
    rows, columns = numpy.arange(0, height, reduce), numpy.arange(0, width, reduce)
    sums = numpy.add.reduceat(numpy.add.reduceat(rgb.astype(numpy.uint32), rows, axis=0), columns, axis=1)
    counts = numpy.outer(numpy.diff(numpy.append(rows, height)), numpy.diff(numpy.append(columns, width)))[..., None]
    return ((sums + counts // 2) // counts).astype(numpy.uint8)


def picture_in_window(rgb, width, height):
    """What a window of that size shows for a rendered picture: enlarged or reduced, centred on black."""
    enlarge, reduce, left, top, w, h = fit(width, height)
    scaled = rgb.repeat(enlarge, 0).repeat(enlarge, 1) if enlarge > 1 else reduced(rgb, reduce) if reduce > 1 else rgb
    window = numpy.zeros((height, width, 3), dtype=numpy.uint8)
    window[top:top + h, left:left + w] = scaled
    return window


def matching_step(shot, pictures):
    """The steps of the rendered picture that the whole screenshot equals, pixel for pixel, or
    None: found on a sample of the picture's own area first (cheap), then checked over it all."""
    height, width = shot.shape[:2]
    enlarge, reduce, left, top, w, h = fit(width, height)
    area = shot[top:top + h:enlarge, left:left + w:enlarge]
    sampled = area.reshape(-1, 3)[SAMPLES] if reduce == 1 else None
    for steps, palette, pixels in pictures:
        if sampled is not None and not numpy.array_equal(palette[pixels.reshape(-1)[SAMPLES]], sampled):
            continue
        rgb = palette[pixels]
        if numpy.array_equal(rgb if reduce == 1 else reduced(rgb, reduce), area):
            if numpy.array_equal(picture_in_window(rgb, width, height), shot):
                return steps
    return None


def differing_pixels(shot, pictures):
    """(how many pixels differ, steps) of the rendered picture nearest the screenshot."""
    height, width = shot.shape[:2]
    return min((int(numpy.count_nonzero((picture_in_window(palette[pixels], width, height) != shot).any(axis=2))), steps)
               for steps, palette, pixels in pictures)


def until_a_rendered_picture(shoot, pictures, name, timeout=PROMPTLY, running=None, save=None):
    """Screenshots from shoot() until one equals swirl-render's picture at some step, as (steps,
    shot): a look may catch a refresh half presented, or a cycle's few microseconds of drawing.
    running(), when given, checks before each look that the program still runs; save(name, shot),
    when given, keeps the last screenshot, matched or not. After `timeout` s, a failure that says
    how near the last one came."""
    deadline = time.monotonic() + timeout
    while True:
        if running:
            running()
        shot = shoot()
        steps = matching_step(shot, pictures)
        if steps is not None or time.monotonic() > deadline:
            if save:
                save(name, shot)
            if steps is not None:
                return steps, shot
            count, near = differing_pixels(shot, pictures)
            raise TestFailure(f"{name}: no rendered picture equals the screenshot; the nearest, after {near} steps, "
                              f"differs in {count} pixels")
        time.sleep(0.02)


def equals_a_rendered_cycle(shoot, pictures, started_at, after, name, folder):
    """Once `after` s have passed since started_at, the pictures shoot() gives must come to equal
    a rendered cycle pixel for pixel within the one generous bound. The last picture, when none
    matched, is kept in `folder` as NAME.png (with none given, nowhere)."""
    time.sleep(max(0.0, after - (time.monotonic() - started_at)))
    kept = {}
    try:
        steps, _ = until_a_rendered_picture(shoot, pictures, name, save=lambda _, shot: kept.update(shot=shot))
    except TestFailure:
        if "shot" in kept:  # shoot() itself may have failed (squares that are not whole)
            save_png(folder, name, kept["shot"])
        raise
    print(f"{name}: the picture equals swirl-render's after {steps} steps, 0 pixels differ")
    return steps


def closest_step(shot, rendered, most_cycles):
    """The step nearest the screenshot, and how many pixels differ: first the nearest cycle end
    within `most_cycles`, then every step of the cycle on either side of it."""
    check(colour_count(shot) < 200, "more colours on the screen than the ramp has")
    _, cycle_steps = differing_pixels(shot, rendered.pictures(120, 120, most_cycles))
    difference, steps = differing_pixels(shot, rendered.pictures(max(1, cycle_steps - 120), 1, 241))
    return steps, difference


def whole_pixels(shot, scale):
    """The picture of a screenshot showing each pixel as a scale × scale square; checks the squares."""
    picture = shot[:200 * scale:scale, :320 * scale:scale]
    squares = picture.repeat(scale, 0).repeat(scale, 1)
    wrong = numpy.flatnonzero((squares != shot[:200 * scale, :320 * scale]).any(axis=(1, 2)))
    check(len(wrong) == 0, f"screen row {wrong[0] // scale if len(wrong) else 0} is not {scale} × {scale} squares")
    return picture
