"""Writes an X screenshot (xwd -root) as a PNG, whole or a part of it: the same pixels give the same
bytes. black_share tells how much of an image is black, as a window mapped but not drawn yet is.
Usage: xwd_png.py SCREEN.xwd OUT.png [X Y WIDTH HEIGHT]"""
import struct
import sys
import zlib

from xwd_image import XwdImage


def clipped(image, box):
    x0, y0, width, height = box or (0, 0, image.width, image.height)
    return x0, y0, min(width, image.width - x0), min(height, image.height - y0)


def black_share(image):
    """The share of black among every other pixel of every other row."""
    black = sum(1 for y in range(0, image.height, 2) for x in range(0, image.width, 2)
                if image.rgb(x, y) == 0)
    return black / max(1, ((image.width + 1) // 2) * ((image.height + 1) // 2))


def write_png(image, path, box=None):
    x0, y0, width, height = clipped(image, box)
    raw = b"".join(b"\0" + b"".join(image.rgb(x, y).to_bytes(3, "big")
                                     for x in range(x0, x0 + width))
                   for y in range(y0, y0 + height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    box = tuple(int(v) for v in sys.argv[3:7]) if len(sys.argv) >= 7 else None
    write_png(XwdImage(open(sys.argv[1], "rb").read()), sys.argv[2], box)
