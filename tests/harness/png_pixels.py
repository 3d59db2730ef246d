# SPDX-License-Identifier: MIT
"""PNG pictures for the tests, through Pillow (Debian: python3-pil): the demo's palette PNGs as
indices and palette, any PNG as a numpy array of (r, g, b) or as rows of (r, g, b), and
screenshots written for people to see."""

import os

import numpy
from PIL import Image


def read_rgb_png(path):
    """Any PNG as a numpy array of height × width × 3 bytes (r, g, b)."""
    with Image.open(path) as image:
        return numpy.asarray(image.convert("RGB"))


def read_png(path):
    """Any PNG as (width, height, rows of (r, g, b))."""
    pixels = read_rgb_png(path)
    height, width = pixels.shape[:2]
    return width, height, [[tuple(pixel) for pixel in row] for row in pixels.tolist()]


def read_palette_png(path):
    """An 8-bit palette PNG as (width, height, palette of (r, g, b), pixel indices as bytes)."""
    with Image.open(path) as image:
        if image.format != "PNG" or image.mode != "P":
            raise ValueError(f"{path}: not a palette PNG")
        flat = image.getpalette()
        palette = [tuple(flat[i:i + 3]) for i in range(0, len(flat), 3)]
        return image.width, image.height, palette, image.tobytes()


def write_png(path, shot):
    """A screenshot (a numpy array of (r, g, b), or rows of them) as an RGB PNG."""
    Image.fromarray(numpy.asarray(shot, dtype=numpy.uint8), "RGB").save(path)


def save_png(folder, name, shot):
    """A screenshot as FOLDER/NAME.png, for people to see; nothing without a folder."""
    if folder:
        write_png(os.path.join(folder, name + ".png"), shot)
