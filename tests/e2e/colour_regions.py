#!/usr/bin/python3
"""Where a colour stands in an X screenshot (xwd -root), or in an area of it: prints the number of
separate column ranges that hold it, then the topmost and the bottommost row, or "0" when it is
nowhere. Usage: xwd -root -silent | colour_regions.py RRGGBB [X Y WIDTH HEIGHT]"""
import sys

from xwd_image import read_stdin


def main():
    wanted = int(sys.argv[1], 16)
    image = read_stdin()
    left, top, width, height = (int(v) for v in sys.argv[2:6]) if len(sys.argv) > 2 else (
        0, 0, image.width, image.height)
    columns, rows = set(), []
    for y in range(top, top + height):
        hit = False
        for x in range(left, left + width):
            if image.rgb(x, y) == wanted:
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
