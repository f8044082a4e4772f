#!/usr/bin/env python3
"""Checks the game window's score sheet in a picture of its client area.

    check_sheet.py PICTURE.ppm DPI

The picture is the game window's client area as the X server shows it under
Wine (the menu bar on top, the game's own area of 5460 x 5505 twips below
it), at DPI dots per inch: DPI / 96 device pixels to the design's pixel, a
pixel being 15 twips. Every line of the sheet must be there from end to end:
at each device pixel along it, a dark pixel across it.
"""
import pathlib
import re
import sys

# The sheet's lines in twips, both ends included: the table the game's own
# tests read (tests/ui/sheet_lines.h).
SHEET = pathlib.Path(__file__).resolve().parent.parent / "ui" / "sheet_lines.h"
LINES = {
    name: tuple(int(v) for v in values)
    for name, *values in re.findall(
        r'\{"(Line\d+)", (\d+), (\d+), (\d+), (\d+)\}', SHEET.read_text())
}
if len(LINES) != 11:
    sys.exit(f"{SHEET}: {len(LINES)} lines of the sheet, not 11")
CLIENT_HEIGHT = 5505 // 15  # the game's area below the menu bar, in pixels


def read_ppm(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maximum; comments skipped
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: not an 8-bit PPM picture")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


def main():
    path, dpi = sys.argv[1], int(sys.argv[2])
    width, height, pixels = read_ppm(path)
    scale = dpi / 96

    def dark(x, y):
        if not (0 <= x < width and 0 <= y < height):
            return False
        i = 3 * (y * width + x)
        return max(pixels[i:i + 3]) < 110

    # The game's area is the bottom of the client area; where the window
    # system rounds its top, a device pixel either way.
    top = height - CLIENT_HEIGHT * scale
    failed = []
    for name, (x1, y1, x2, y2) in LINES.items():
        x1, y1, x2, y2 = x1 // 15, y1 // 15, x2 // 15, y2 // 15
        horizontal = y1 == y2
        start, end = (x1, x2 + 1) if horizontal else (y1, y2 + 1)
        offset = 0 if horizontal else top
        across = y1 if horizontal else x1
        across_offset = top if horizontal else 0
        lo = int(across_offset + across * scale) - 1
        hi = int(across_offset + (across + 1) * scale) + 1
        # Every device pixel inside the length, less one at each end.
        first = int(offset + start * scale) + 1
        last = int(offset + end * scale) - 2
        gaps = [d for d in range(first, last + 1)
                if not any(dark(d, a) if horizontal else dark(a, d) for a in range(lo, hi + 1))]
        if gaps or last - first < 10:
            failed.append(f"{name}: {len(gaps)} of {last - first + 1} device pixels missing")
    if failed:
        sys.exit(f"{path} at {dpi} dpi ({width} x {height}):\n  " + "\n  ".join(failed))
    print(f"{path}: every line of the sheet whole at {dpi} dpi")


main()
