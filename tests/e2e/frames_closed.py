#!/usr/bin/python3
"""Whether every input's box in an X screenshot (xwd -root) is closed on all four sides. An input's
field is white (a drop-down's is white fading to a near white), so each box is a connected area of
such pixels, taller and wider than a button's or an arrow's; along each side, past the corners'
rounding, a line darker than what stands around the inputs must follow within a few pixels, at
every row or column. Prints one line per box (its place, size and the sides that are open) and
exits 1 when a box is open, 2 when the number of boxes is not the one given (the window may still be
drawing itself).
Usage: frames_closed.py SHOT.xwd X Y WIDTH HEIGHT SCALE BOXES"""
import re
import sys

from xwd_image import XwdImage

# A field's pixel has each channel at least this: white, and the drop-down's gradient (down to
# #FAFAFA). The window, the labels' green and the panels behind the inputs stay below it.
FIELD = 0xF8
# A frame line's pixel is darker than this, a colour between the frames' greys (#ABABAB, #B8B8B8,
# and their antialiased halves) and the panel (#EFEFEF) or the labels' green around them.
LINE = 0xDC


class Scan:
    def __init__(self, image, x, y, width, height):
        self.image, self.x0, self.y0 = image, x, y
        self.width, self.height = width, height
        self.grey = [self._grey_row(y + row) for row in range(height)]
        # 0xFF where a field's pixel stands, else 0.
        table = bytes(0 if v < FIELD else 0xFF for v in range(256))
        self.field = [row.translate(table) for row in self.grey]

    def _grey_row(self, y):
        """One row of the window: the darkest channel of each pixel, one byte per pixel."""
        image = self.image
        size = image._size
        start = image._pixels + y * image._bytes_per_line + size * self.x0
        row = image._data[start:start + size * self.width]
        channels = []
        for mask in image._masks:
            shift = (mask & -mask).bit_length() - 1
            index = shift // 8 if image._order == "little" else size - 1 - shift // 8
            channels.append(row[index::size])
        return bytes(map(min, *channels))

    def boxes(self, min_width, min_height):
        """The bounding boxes (left, top, right, bottom, inclusive) of the connected field areas
        at least this large, found as runs of field pixels joined from row to row."""
        parent = {}

        def root(run):
            while parent[run] != run:
                parent[run] = parent[parent[run]]
                run = parent[run]
            return run

        extent = {}
        above = []
        for y, row in enumerate(self.field):
            here = []
            for match in re.finditer(rb"\xff+", row):
                run = (y, match.start())
                parent[run] = run
                extent[run] = [match.start(), y, match.end() - 1, y]
                for other, start, end in above:
                    if start <= match.end() - 1 and match.start() <= end:
                        a, b = root(run), root(other)
                        if a != b:
                            parent[a] = b
                            ea, eb = extent.pop(a), extent[b]
                            extent[b] = [min(ea[0], eb[0]), min(ea[1], eb[1]),
                                         max(ea[2], eb[2]), max(ea[3], eb[3])]
                here.append((run, match.start(), match.end() - 1))
            above = here
        found = []
        for run, (left, top, right, bottom) in extent.items():
            if root(run) == run and right - left + 1 >= min_width and bottom - top + 1 >= min_height:
                found.append((left, top, right, bottom))
        return sorted(found, key=lambda box: (box[1], box[0]))

    def open_sides(self, box, reach, corner):
        """The sides of the box along which, somewhere past the corners, no frame line follows
        within `reach` pixels of the field's last pixel in that row or column."""
        left, top, right, bottom = box
        field, grey = self.field, self.grey
        rows = range(top + corner, bottom - corner + 1)
        columns = range(left + corner, right - corner + 1)

        def first_field(x, ys):
            return next(y for y in ys if field[y][x])

        rays = {
            "left": [[(field[y].find(0xFF, left) - d, y) for d in range(1, reach + 1)]
                     for y in rows],
            "right": [[(field[y].rfind(0xFF, left, right + 1) + d, y)
                       for d in range(1, reach + 1)] for y in rows],
            "top": [[(x, first_field(x, range(top, bottom + 1)) - d) for d in range(1, reach + 1)]
                    for x in columns],
            "bottom": [[(x, first_field(x, range(bottom, top - 1, -1)) + d)
                        for d in range(1, reach + 1)] for x in columns],
        }
        result = []
        for side, side_rays in rays.items():
            gaps = sum(1 for ray in side_rays
                       if not any(0 <= x < self.width and 0 <= y < self.height and
                                  grey[y][x] < LINE for x, y in ray))
            if gaps:
                result.append(f"{side} ({gaps} of {len(side_rays)} px open)")
        return result


def main():
    shot, x, y, width, height, scale, expected = sys.argv[1:8]
    x, y, width, height, expected = (int(v) for v in (x, y, width, height, expected))
    scale = float(scale)
    with open(shot, "rb") as f:
        scan = Scan(XwdImage(f.read()), x, y, width, height)
    # An input's field is at least 20 px high and 30 px wide before scaling (a time field's, in a
    # font of narrow digits); the light top of the date's arrow button is lower than that.
    boxes = scan.boxes(round(28 * scale), round(16 * scale))
    # The frame lies within two pixels of the field (a line and an inner shadow) before scaling;
    # the corners are rounded over about as much.
    reach = round(3 * scale)
    corner = round(3 * scale)
    failed = False
    for box in boxes:
        left, top, right, bottom = box
        sides = scan.open_sides(box, reach, corner)
        failed |= bool(sides)
        state = "open at " + ", ".join(sides) if sides else "closed"
        print(f"box at {left},{top} {right - left + 1}x{bottom - top + 1}: {state}")
    if len(boxes) != expected:
        print(f"{len(boxes)} boxes, not {expected}")
        sys.exit(2)
    sys.exit(1 if failed else 0)


main()
