#!/usr/bin/env python3
"""Draws the program's icon (a till receipt on a teal tile) and writes app_icon.ico with
16, 32 and 48 pixel images. Run it again after changing the drawing; no libraries needed."""
import struct
import sys

TEAL = (0x0F, 0x76, 0x6E, 0xFF)
WHITE = (0xFF, 0xFF, 0xFF, 0xFF)
INK = (0x1F, 0x29, 0x37, 0xFF)
CLEAR = (0, 0, 0, 0)


def pixel(size, x, y):
    """Colour at (x, y), y downwards, for an icon of `size` pixels."""
    u, v = (x + 0.5) / size, (y + 0.5) / size
    r = 0.18  # corner radius of the tile
    cx = min(max(u, r), 1 - r)
    cy = min(max(v, r), 1 - r)
    if (u - cx) ** 2 + (v - cy) ** 2 > r * r:
        return CLEAR
    # The receipt: a white strip with a zig-zag foot and three printed lines.
    if 0.28 <= u <= 0.72 and 0.16 <= v <= 0.84:
        foot = 0.84 - 0.06 * abs(((u - 0.28) / 0.11) % 2 - 1)
        if v > foot:
            return TEAL
        for top in (0.30, 0.45, 0.60):
            if top <= v <= top + 0.06 and 0.36 <= u <= (0.64 if top < 0.6 else 0.52):
                return INK
        return WHITE
    return TEAL


def image(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(size)):  # bottom-up
        row = b"".join(struct.pack("BBBB", c[2], c[1], c[0], c[3]) for c in (pixel(size, x, y) for x in range(size)))
        rows.append(row)
    mask_row = b"\0" * (((size + 31) // 32) * 4)
    return header + b"".join(rows) + mask_row * size


def main(path):
    sizes = (16, 32, 48)
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "app_icon.ico")
