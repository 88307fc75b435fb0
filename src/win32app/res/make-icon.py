#!/usr/bin/env python3
"""Draws the program's icon, a disc, into halvecor.ico (16, 32 and 48 pixels, 32-bit with alpha)."""
import math
import struct
import sys


def disc(size):
    rows = []
    c = (size - 1) / 2
    outer, hole, ring = size / 2 - 0.5, size * 0.12, size * 0.2
    for y in range(size - 1, -1, -1):  # bottom-up rows
        row = b""
        for x in range(size):
            d = math.hypot(x - c, y - c)
            if d > outer or d < hole:
                row += b"\0\0\0\0"
                continue
            angle = math.atan2(y - c, x - c)
            shine = int(40 * (1 + math.cos(2 * angle)))
            if d < ring:
                b, g, r = 200, 200, 200
            else:
                b, g, r = min(255, 170 + shine), min(255, 120 + shine), 60 + shine // 2
            edge = d > outer - 1
            row += bytes((b // 2, g // 2, r // 2, 255) if edge else (b, g, r, 255))
        rows.append(row)
    pixels = b"".join(rows)
    mask = b"\0" * (((size + 31) // 32) * 4 * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def main(out):
    sizes = [16, 32, 48]
    images = [disc(s) for s in sizes]
    data = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, img in zip(sizes, images):
        data += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    with open(out, "wb") as f:
        f.write(data + b"".join(images))


main(sys.argv[1] if len(sys.argv) > 1 else "halvecor.ico")
