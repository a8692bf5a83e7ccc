"""Writes an X screenshot (xwd -root) as a PNG, whole or a part of it: the same pixels give the same
bytes. Usage: xwd_png.py SCREEN.xwd OUT.png [X Y WIDTH HEIGHT]"""
import struct
import sys
import zlib

from xwd_image import XwdImage


def write_png(image, path, box=None):
    x0, y0, width, height = box or (0, 0, image.width, image.height)
    width, height = min(width, image.width - x0), min(height, image.height - y0)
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
