#!/usr/bin/python3
"""Where a colour stands in an X screenshot (xwd -root): prints the number of separate column
ranges that hold it, then the topmost and the bottommost row, or "0" when it is nowhere.
Usage: xwd -root -silent | colour_regions.py RRGGBB"""
import struct
import sys


def main():
    wanted = int(sys.argv[1], 16)
    data = sys.stdin.buffer.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, colours = fields[14:17], fields[19]
    if bits_per_pixel not in (24, 32):
        sys.exit(f"{bits_per_pixel} bits per pixel: only 24 and 32 are read")
    size = bits_per_pixel // 8
    shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
    pixels = header_size + 12 * colours
    byte_order_name = "little" if byte_order == 0 else "big"
    columns, rows = set(), []
    for y in range(height):
        start = pixels + y * bytes_per_line
        hit = False
        for x in range(width):
            value = int.from_bytes(data[start + size * x:start + size * (x + 1)], byte_order_name)
            r, g, b = ((value & m) >> s for m, s in zip(masks, shifts))
            if (r << 16 | g << 8 | b) == wanted:
                columns.add(x)
                hit = True
        if hit:
            rows.append(y)
    if not rows:
        print(0)
        return
    ranges = sum(1 for x in columns if x - 1 not in columns)
    print(ranges, rows[0], rows[-1])


main()
