#!/usr/bin/python3
"""How much of one window looks the same in two X screenshots (xwd -root): prints the share of
its pixels, in percent, that are equal in both, each screenshot taken with the window at its own
place. Usage: same_pixels.py A.xwd AX AY B.xwd BX BY WIDTH HEIGHT"""
import sys

from xwd_image import XwdImage


def main():
    a_file, ax, ay, b_file, bx, by, width, height = sys.argv[1:9]
    ax, ay, bx, by, width, height = (int(v) for v in (ax, ay, bx, by, width, height))
    with open(a_file, "rb") as a, open(b_file, "rb") as b:
        first, second = XwdImage(a.read()), XwdImage(b.read())
    same = sum(1 for y in range(height) for x in range(width)
               if first.rgb(ax + x, ay + y) == second.rgb(bx + x, by + y))
    print(f"{100 * same / (width * height):.1f}")


main()
