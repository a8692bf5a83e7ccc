"""Counts the pixels of an X screenshot (xwd -root) in the colours of a tip's background, as the
refusal balloon is drawn: Qt's own (#FFFFDC) or Windows' (Wine's #FFFFE1). With a second
argument, also writes the screenshot there as a PNG, to be looked at.
Usage: tip_pixels.py SCREEN.xwd [SCREEN.png]"""
import struct
import sys
import zlib

from xwd_image import XwdImage

TIP_COLOURS = (0xFFFFDC, 0xFFFFE1)

image = XwdImage(open(sys.argv[1], "rb").read())
rows = [[image.rgb(x, y) for x in range(image.width)] for y in range(image.height)]
print(sum(row.count(colour) for row in rows for colour in TIP_COLOURS))
if len(sys.argv) > 2:
    raw = b"".join(b"\0" + b"".join(p.to_bytes(3, "big") for p in row) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))

    header = struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)
    with open(sys.argv[2], "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
