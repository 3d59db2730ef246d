# SPDX-License-Identifier: MIT
"""PNG pictures for the tests, through Pillow (Debian: python3-pil): the demo's palette PNGs as
indices and palette, any PNG as rows of (r, g, b), and screenshots written for people to see."""

import os

from PIL import Image


def read_png(path):
    """Any PNG as (width, height, rows of (r, g, b))."""
    with Image.open(path) as image:
        rgb = image.convert("RGB")
        width, height = rgb.size
        data = rgb.tobytes()
    rows = [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]
    return width, height, rows


def read_palette_png(path):
    """An 8-bit palette PNG as (width, height, palette of (r, g, b), pixel indices as bytes)."""
    with Image.open(path) as image:
        if image.format != "PNG" or image.mode != "P":
            raise ValueError(f"{path}: not a palette PNG")
        flat = image.getpalette()
        palette = [tuple(flat[i:i + 3]) for i in range(0, len(flat), 3)]
        return image.width, image.height, palette, image.tobytes()


def write_png(path, rows):
    """Rows of (r, g, b) as an RGB PNG."""
    image = Image.new("RGB", (len(rows[0]), len(rows)))
    image.putdata([pixel for row in rows for pixel in row])
    image.save(path)


def save_png(folder, name, rows):
    """Rows of (r, g, b) as FOLDER/NAME.png, for people to see; nothing without a folder."""
    if folder:
        write_png(os.path.join(folder, name + ".png"), rows)
