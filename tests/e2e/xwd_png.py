"""Writes an X screenshot (xwd -root) as a PNG, whole or a part of it: the same pixels give the same
bytes. With --drawn, writes nothing and exits 3 when a third of the part or more is black: a window
that X has mapped but its program has not drawn yet.
Usage: xwd_png.py [--drawn] SCREEN.xwd OUT.png [X Y WIDTH HEIGHT]"""
import struct
import sys
import zlib

from xwd_image import XwdImage


def clipped(image, box):
    x0, y0, width, height = box or (0, 0, image.width, image.height)
    x0, y0 = max(x0, 0), max(y0, 0)
    return x0, y0, min(width, image.width - x0), min(height, image.height - y0)


def black_share(image, box=None):
    x0, y0, width, height = clipped(image, box)
    black = sum(1 for y in range(y0, y0 + height, 2) for x in range(x0, x0 + width, 2)
                if image.rgb(x, y) == 0)
    return black / max(1, ((width + 1) // 2) * ((height + 1) // 2))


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
    args = sys.argv[1:]
    drawn = args[:1] == ["--drawn"]
    args = args[1:] if drawn else args
    box = tuple(int(v) for v in args[2:6]) if len(args) >= 6 else None
    image = XwdImage(open(args[0], "rb").read())
    if drawn and black_share(image, box) >= 1 / 3:
        sys.exit(3)
    write_png(image, args[1], box)
