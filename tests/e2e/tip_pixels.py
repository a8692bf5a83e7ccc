"""Counts the pixels of an X screenshot (xwd -root) in the colours of a tip's background, as the
refusal balloon is drawn: Qt's own (#FFFFDC) or Windows' (Wine's #FFFFE1). With a second
argument, also writes the screenshot there as a PNG, to be looked at.
Usage: tip_pixels.py SCREEN.xwd [SCREEN.png]"""
import sys

from xwd_image import XwdImage
from xwd_png import write_png

TIP_COLOURS = (0xFFFFDC, 0xFFFFE1)

image = XwdImage(open(sys.argv[1], "rb").read())
print(sum(1 for y in range(image.height) for x in range(image.width)
          if image.rgb(x, y) in TIP_COLOURS))
if len(sys.argv) > 2:
    write_png(image, sys.argv[2])
