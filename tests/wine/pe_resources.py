# SPDX-License-Identifier: MIT
"""The icons a Windows program carries in its resources, read from the file itself: its icon
group's sizes, and each image's pixels, whether a bitmap or a PNG."""

import io
import struct

from PIL import Image

from harness.xharness import TestFailure, check

RT_ICON = 3
RT_GROUP_ICON = 14
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _sections(data):
    """(virtual address, size, file offset) of each section, and the resource table's address."""
    check(data[:2] == b"MZ", "not a Windows program")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    check(data[pe:pe + 4] == b"PE\0\0", "no PE header")
    count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    check(struct.unpack_from("<H", data, optional)[0] == 0x20B, "not a 64-bit (PE32+) program")
    resources_rva, resources_size = struct.unpack_from("<II", data, optional + 112 + 2 * 8)
    table = []
    for i in range(count):
        size, rva, raw_size, raw = struct.unpack_from("<IIII", data, optional + optional_size + i * 40 + 8)
        table.append((rva, max(size, raw_size), raw))
    return table, resources_rva, resources_size


def resources(path):
    """{(type, id): bytes} of a program's resources, the first language of each."""
    with open(path, "rb") as source:
        data = source.read()
    table, root_rva, root_size = _sections(data)
    check(root_size > 0, f"{path} has no resources at all")

    def offset(address):
        for rva, size, raw in table:
            if rva <= address < rva + size:
                return address - rva + raw
        raise TestFailure(f"address {address:#x} is in no section")

    root = offset(root_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<12xHH", data, root + directory)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, root + directory + 16 + 8 * i)
            yield name, target

    found = {}
    for kind, types in entries(0):
        for name, languages in entries(types & 0x7FFFFFFF):
            _, leaf = next(entries(languages & 0x7FFFFFFF))
            rva, size = struct.unpack_from("<II", data, root + leaf)
            start = offset(rva)
            found[(kind, name)] = data[start:start + size]
    return found


def _bitmap_rows(image):
    """RGB rows of an icon's 32-bit bitmap (BITMAPINFOHEADER, bottom-up, the mask after it)."""
    header, width, double_height, _, bits = struct.unpack_from("<IiiHH", image, 0)
    check(header == 40 and bits == 32, f"an icon bitmap of {bits} bits, header {header}: not 32-bit")
    height = double_height // 2
    pixels = image[header:header + width * height * 4]
    rows = []
    for y in range(height - 1, -1, -1):
        row = pixels[y * width * 4:(y + 1) * width * 4]
        rows.append([(row[x + 2], row[x + 1], row[x]) for x in range(0, len(row), 4)])
    return rows


def icons(path):
    """{side: RGB rows} of the program's first icon group, each image decoded as Windows would."""
    found = resources(path)
    groups = sorted(name for kind, name in found if kind == RT_GROUP_ICON)
    check(groups, f"{path} has no icon")
    group = found[(RT_GROUP_ICON, groups[0])]
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    check(kind == 1, f"icon group of type {kind}")
    shown = {}
    for i in range(count):
        width, height, _, _, _, _, _, image_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        side = width or 256
        check(width == height, f"an icon of {width or 256} x {height or 256}")
        image = found.get((RT_ICON, image_id))
        check(image is not None, f"the group names icon {image_id}, which is not there")
        if image.startswith(PNG_SIGNATURE):
            picture = Image.open(io.BytesIO(image)).convert("RGB")
            rows = [[picture.getpixel((x, y)) for x in range(picture.width)] for y in range(picture.height)]
        else:
            rows = _bitmap_rows(image)
        check(len(rows) == side and all(len(row) == side for row in rows),
              f"the {side}-pixel entry holds a picture of {len(rows[0]) if rows else 0} x {len(rows)}")
        shown[side] = rows
    return shown
