# SPDX-License-Identifier: MIT
"""A window of any size against swirl-render's pictures, as the screen saver lays the picture out in
it: enlarged by whole pixels or reduced by averaging, centred on black. Through Pillow, so that a
1920 x 1080 window is compared in C, not pixel by pixel in Python."""

import time

import numpy
from PIL import Image
from Xlib import X

from harness.xharness import TestFailure, check


def fit(width, height):
    """(enlarge, reduce, left, top, picture width, picture height), as the saver lays out the picture."""
    if width >= 320 and height >= 200:
        enlarge = min(width // 320, height // 200)
        return enlarge, 1, (width - 320 * enlarge) // 2, (height - 200 * enlarge) // 2, 320 * enlarge, 200 * enlarge
    reduce = max(-(-320 // width), -(-200 // height))
    w, h = -(-320 // reduce), -(-200 // reduce)
    return 1, reduce, (width - w) // 2, (height - h) // 2, w, h


def rendered_image(palette, pixels):
    picture = Image.frombytes("P", (320, 200), pixels)
    picture.putpalette([channel for colour in palette for channel in colour])
    return picture.convert("RGB")


def reduced(picture, factor):
    """The picture reduced as the saver reduces it: each pixel the mean of a factor x factor block,
    cut at the right and bottom edges, rounded half up. (Pillow's reduce is off by one now and
    then for factors that are not powers of two: it divides in fixed point.)"""
    rgb = numpy.asarray(picture, dtype=numpy.uint32)
    height, width = -(-rgb.shape[0] // factor), -(-rgb.shape[1] // factor)
    padded = numpy.zeros((height * factor, width * factor, 3), dtype=numpy.uint32)
    padded[:rgb.shape[0], :rgb.shape[1]] = rgb
    counts = numpy.zeros((height * factor, width * factor), dtype=numpy.uint32)
    counts[:rgb.shape[0], :rgb.shape[1]] = 1
    sums = padded.reshape(height, factor, width, factor, 3).sum(axis=(1, 3))
    count = counts.reshape(height, factor, width, factor).sum(axis=(1, 3))[:, :, None]
    return Image.fromarray(((sums + count // 2) // count).astype(numpy.uint8), "RGB")


def picture_in_window(picture, width, height):
    """What the window shows for a rendered picture: scaled up by whole pixels or reduced by
    averaging, centred on black."""
    enlarge, reduce, left, top, w, h = fit(width, height)
    scaled = picture.resize((w, h), Image.NEAREST) if enlarge > 1 else reduced(picture, reduce) if reduce > 1 else picture
    window = Image.new("RGB", (width, height), (0, 0, 0))
    window.paste(scaled, (left, top))
    return window


def screenshot(window):
    """The window's pixels as a Pillow image: the test's windows have the server's TrueColor
    visual. A 30-bit window's are taken at 8 bits a channel, the top 8 of each channel's 10: what
    a picture of 8 bits a channel shows as there, exactly."""
    geometry = window.get_geometry()
    image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
    size = (geometry.width, geometry.height)
    if image.depth == 30:
        values = numpy.frombuffer(image.data, dtype="<u4", count=size[0] * size[1]).reshape(size[1], size[0])
        rgb = numpy.stack([values >> 22 & 0xFF, values >> 12 & 0xFF, values >> 2 & 0xFF], axis=-1)
        return Image.fromarray(rgb.astype(numpy.uint8), "RGB")
    check(image.depth == 24, f"unexpected depth {image.depth}")
    return Image.frombytes("RGB", size, image.data, "raw", "BGRX")


def matching_step(shot, pictures):
    """The steps of the rendered picture that the whole window equals, pixel for pixel, or None;
    found on the picture's own area first (cheap), then checked over the whole window."""
    width, height = shot.size
    enlarge, reduce, left, top, w, h = fit(width, height)
    area = shot.crop((left, top, left + w, top + h))
    sampled = area.resize((320, 200), Image.NEAREST) if enlarge > 1 else area
    wanted = sampled.tobytes()
    for steps, palette, pixels in pictures:
        picture = rendered_image(palette, pixels)
        candidate = reduced(picture, reduce) if reduce > 1 else picture
        if candidate.tobytes() == wanted:
            return steps if picture_in_window(picture, width, height).tobytes() == shot.tobytes() else None
    return None


def differing_pixels(shot, pictures):
    """How many pixels of the window differ from the nearest rendered picture, and its steps."""
    width, height = shot.size
    best = None
    data = shot.tobytes()
    for steps, palette, pixels in pictures[::10]:
        expected = picture_in_window(rendered_image(palette, pixels), width, height).tobytes()
        count = sum(1 for i in range(0, len(data), 3) if data[i:i + 3] != expected[i:i + 3])
        if best is None or count < best[0]:
            best = (count, steps)
    return best


def until_a_rendered_picture(shoot, pictures, name, timeout, running=None, save=None):
    """Screenshots from shoot() until one equals swirl-render's picture at some step, as (steps,
    shot): a refresh may be caught half presented. running(), when given, checks before each that
    the program still runs; save(name, shot), when given, keeps the last screenshot, matched or
    not. After `timeout` s, a failure that says how near the last one came."""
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
        time.sleep(0.2)
