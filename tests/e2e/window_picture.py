"""Writes a window as the user sees it as a PNG: the window, its frame, and whatever lies over it
(a popup, a dialog of its own), each read from its own pixels and laid one over the other in the
order X stacks them. Xvfb without a compositor keeps no pixels for the part of a window that
another covers, and its screen may show a window over another as black; each window's own are
whole. With --drawn, writes nothing and exits 3 while a third of the picture or more is black: a
window mapped but not drawn yet. With --own, shows WINDOW's own area alone, cut from that picture:
under Wine and a window manager, a Windows program's X window holds its client area alone, and
the frame around it is the window manager's.
Usage: window_picture.py [--drawn] [--own] WINDOW OUT.png [CONTAINER]
  WINDOW     the X window (a number) whose top-level, as a child of CONTAINER, is shown
  CONTAINER  the window that holds the top-levels: the root (default), or a Wine desktop"""
import re
import subprocess
import sys

from xwd_image import XwdImage
from xwd_png import black_share, write_png


class Canvas:
    """An image the size of the top-level, filled from the windows over it."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self._pixels = [0] * (width * height)

    def paste(self, image, x0, y0):
        for y in range(max(0, -y0), min(image.height, self.height - y0)):
            row = (y + y0) * self.width
            for x in range(max(0, -x0), min(image.width, self.width - x0)):
                self._pixels[row + x + x0] = image.rgb(x, y)

    def rgb(self, x, y):
        return self._pixels[y * self.width + x]

    def cut(self, x0, y0, width, height):
        part = Canvas(width, height)
        part.paste(self, -x0, -y0)
        return part


def info(window, *options):
    return subprocess.run(["xwininfo", *options, "-id", str(window)], capture_output=True,
                          text=True, check=True).stdout


def corner(window):
    """Where the window's upper-left corner lies on the screen."""
    details = info(window)
    return tuple(int(re.search(rf"Absolute upper-left {axis}:\s+(-?\d+)", details)[1])
                 for axis in "XY")


def size(window):
    details = info(window)
    return tuple(int(re.search(rf"{side}:\s+(\d+)", details)[1]) for side in ("Width", "Height"))


def parent_of(window):
    return int(re.search(r"Parent window id: (0x[0-9a-f]+)", info(window, "-children"))[1], 16)


def root_window():
    listing = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True, check=True)
    return int(re.search(r"Window id: (0x[0-9a-f]+)", listing.stdout)[1], 16)


def children_bottom_up(container):
    """The container's children in X's stacking order, lowest first, with where they lie."""
    found = []
    for line in info(container, "-children").splitlines():
        match = re.match(r"\s+(0x[0-9a-f]+) .*?(\d+)x(\d+)[+-]\d+[+-]\d+\s+([+-]\d+)([+-]\d+)$",
                         line)
        if match:
            window, width, height, x, y = match.groups()
            found.append((int(window, 16), int(x), int(y), int(width), int(height)))
    # xwininfo lists them from the top of the stack down.
    return found[::-1]


def shown(window):
    """Mapped and drawn: a window for input alone (a window manager's) has no pixels of its own."""
    details = info(window)
    return "IsViewable" in details and "Class: InputOutput" in details


def paste_window(canvas, window, x, y, origin, depth=3):
    """The window at x, y on the canvas and, over it, its own children: a frame's title and the
    program's window in it. The children are listed where they lie on the screen, whose point
    `origin` is the canvas's corner."""
    data = subprocess.run(["xwd", "-id", str(window), "-silent"], capture_output=True,
                          check=True).stdout
    canvas.paste(XwdImage(data), x, y)
    if depth == 0:
        return
    for child, child_x, child_y, _, _ in children_bottom_up(window):
        if shown(child):
            paste_window(canvas, child, child_x - origin[0], child_y - origin[1], origin,
                         depth - 1)


def picture(window, container):
    top = window
    while (parent := parent_of(top)) != container:
        top = parent
    stack = children_bottom_up(container)
    place = next(i for i, entry in enumerate(stack) if entry[0] == top)
    _, left, upper, width, height = stack[place]
    canvas = Canvas(width, height)
    for other, x, y, w, h in stack[place:]:
        if x >= left + width or y >= upper + height or x + w <= left or y + h <= upper:
            continue
        if shown(other):
            paste_window(canvas, other, x - left, y - upper, (left, upper))
    return canvas, top


def own_area(window, container):
    """The window's part of its top-level's picture."""
    canvas, top = picture(window, container)
    (x, y), (top_x, top_y) = corner(window), corner(top)
    return canvas.cut(x - top_x, y - top_y, *size(window))


if __name__ == "__main__":
    args = sys.argv[1:]
    drawn = "--drawn" in args
    own = "--own" in args
    args = [arg for arg in args if arg not in ("--drawn", "--own")]
    container = int(args[2], 0) if len(args) > 2 else root_window()
    window = int(args[0], 0)
    image = own_area(window, container) if own else picture(window, container)[0]
    if drawn and black_share(image) >= 1 / 3:
        sys.exit(3)
    write_png(image, args[1])
