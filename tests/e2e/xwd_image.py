"""Reads an X screenshot (xwd -root) of 24 or 32 bits per pixel: its size and its pixels."""
import struct
import sys


class XwdImage:
    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        header_size, self.width, self.height = fields[0], fields[4], fields[5]
        byte_order, bits_per_pixel, self._bytes_per_line = fields[7], fields[11], fields[12]
        self._masks, colours = fields[14:17], fields[19]
        if bits_per_pixel not in (24, 32):
            sys.exit(f"{bits_per_pixel} bits per pixel: only 24 and 32 are read")
        self._size = bits_per_pixel // 8
        self._shifts = [(mask & -mask).bit_length() - 1 for mask in self._masks]
        self._pixels = header_size + 12 * colours
        self._order = "little" if byte_order == 0 else "big"
        self._data = data

    def rgb(self, x, y):
        """The pixel at x, y as 0xRRGGBB."""
        start = self._pixels + y * self._bytes_per_line + self._size * x
        value = int.from_bytes(self._data[start:start + self._size], self._order)
        r, g, b = ((value & m) >> s for m, s in zip(self._masks, self._shifts))
        return r << 16 | g << 8 | b


def read_stdin():
    return XwdImage(sys.stdin.buffer.read())
