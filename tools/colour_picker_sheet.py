#!/usr/bin/env python3
"""Draws the colour picker's sprite sheet: one texture (plain PNG) and its frame list (format 2 plist).

Usage: colour_picker_sheet.py OUT_FOLDER
Writes OUT_FOLDER/CCControlColourPickerSpriteSheet.png (scramble it with tessera_scramble before the engine
reads it) and OUT_FOLDER/CCControlColourPickerSpriteSheet.plist (read as it is).

The picker places its images by fixed numbers, and the images are drawn to fit them: the hue ring is 170
points square with its band between radii 60 and 80 (the picker takes touches between 59 and 80 and runs the
marker at 70); the saturation-brightness disc is 130 points square, so its picking square is 65 points wide
and starts 35 points in; the panel is 206 x 186, so that both sit concentric on it, 10 points left of its
middle.
"""
import colorsys
import math
import struct
import sys
import zlib

SHEET = 512
PANEL = (206, 186)
RING = 170
DISC = 130
MARKER = 16
# The picking square inside the disc image (x from the left, y from the bottom).
BOX_POS, BOX_SIZE = 35, DISC // 2


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def coverage(distance, edge):
    """How much of a pixel at `distance` lies inside a circle of radius `edge` (a one-pixel soft edge)."""
    return max(0.0, min(1.0, edge - distance + 0.5))


def image(width, height, paint):
    """Rows top first; paint(x, y) gets the pixel centre with y measured up from the bottom."""
    return [[paint(px + 0.5, height - py - 0.5) for px in range(width)] for py in range(height)]


def rgba(r, g, b, a):
    return tuple(max(0, min(255, int(round(c)))) for c in (r, g, b, a))


def panel(x, y):
    w, h = PANEL
    corner = 14.0
    cx = min(max(x, corner), w - corner)
    cy = min(max(y, corner), h - corner)
    d = math.hypot(x - cx, y - cy)
    inside = coverage(d, corner)
    border = inside - coverage(d, corner - 2)
    shade = 58 + 14 * (y / h)
    r, g, b = (shade * (1 - border) + 120 * border,) * 3
    return rgba(r, g, b + 6, 255 * inside)


def hue_ring(x, y):
    c = RING / 2
    d = math.hypot(x - c, y - c)
    alpha = coverage(d, 80) * (1 - coverage(d, 60))
    # Hue 0 at the left, rising counter-clockwise through the bottom: the marker's angle is hue - 180.
    hue = (math.degrees(math.atan2(y - c, x - c)) + 180.0) % 360.0
    r, g, b = colorsys.hsv_to_rgb(hue / 360.0, 1, 1)
    rim = coverage(d, 80) - coverage(d, 79) + coverage(d, 61) - coverage(d, 60)
    return rgba(255 * r * (1 - rim) + 40 * rim, 255 * g * (1 - rim) + 40 * rim, 255 * b * (1 - rim) + 40 * rim,
                255 * alpha)


def disc_field(x, y):
    d = math.hypot(x - DISC / 2, y - DISC / 2)
    return rgba(255, 255, 255, 255 * coverage(d, 58))


def saturation_value(x, y):
    sx = min(max(x, BOX_POS), BOX_POS + BOX_SIZE - 1)
    sy = min(max(y, BOX_POS), BOX_POS + BOX_SIZE)
    return 1 - (sx - BOX_POS) / BOX_SIZE, (sy - BOX_POS) / BOX_SIZE


def overlay(x, y):
    # Over a field tinted with the pure hue H this gives v * (s * H + (1 - s) * white).
    d = math.hypot(x - DISC / 2, y - DISC / 2)
    s, v = saturation_value(x, y)
    alpha = 1 - v * s
    grey = v * (1 - s) / alpha if alpha > 0 else 0
    return rgba(255 * grey, 255 * grey, 255 * grey, 255 * alpha * coverage(d, 58))


def shadow(x, y):
    d = math.hypot(x - DISC / 2, y - DISC / 2)
    band = coverage(d, 61) * (1 - coverage(d, 56))
    return rgba(0, 0, 0, 150 * band)


def marker(x, y):
    d = math.hypot(x - MARKER / 2, y - MARKER / 2)
    outer = coverage(d, 7.5)
    white = coverage(d, 6.5) * (1 - coverage(d, 4.5))
    hole = coverage(d, 3.5)
    alpha = outer * (1 - hole)
    return rgba(255 * white, 255 * white, 255 * white, 255 * alpha)


FRAMES = [
    ("menuColourPanelBackground.png", PANEL, panel, (0, 0)),
    ("huePickerBackground.png", (RING, RING), hue_ring, (PANEL[0] + 2, 0)),
    ("colourPickerBackground.png", (DISC, DISC), disc_field, (0, PANEL[1] + 2)),
    ("colourPickerOverlay.png", (DISC, DISC), overlay, (DISC + 2, PANEL[1] + 2)),
    ("colourPickerShadow.png", (DISC, DISC), shadow, (2 * DISC + 4, PANEL[1] + 2)),
    ("colourPicker.png", (MARKER, MARKER), marker, (3 * DISC + 6, PANEL[1] + 2)),
]


def main(out):
    sheet = [[(0, 0, 0, 0)] * SHEET for _ in range(SHEET)]
    entries = []
    for name, (w, h), paint, (left, top) in FRAMES:
        for py, row in enumerate(image(w, h, paint)):
            sheet[top + py][left:left + w] = row
        entries.append(
            "\t\t<key>%s</key>\n\t\t<dict>\n"
            "\t\t\t<key>frame</key>\n\t\t\t<string>{{%d,%d},{%d,%d}}</string>\n"
            "\t\t\t<key>offset</key>\n\t\t\t<string>{0,0}</string>\n"
            "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n"
            "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{0,0},{%d,%d}}</string>\n"
            "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{%d,%d}</string>\n"
            "\t\t</dict>\n" % (name, left, top, w, h, w, h, w, h))
    with open(out + "/CCControlColourPickerSpriteSheet.png", "wb") as f:
        f.write(png(SHEET, SHEET, sheet))
    with open(out + "/CCControlColourPickerSpriteSheet.plist", "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
                '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
                '<plist version="1.0">\n<dict>\n\t<key>frames</key>\n\t<dict>\n' + "".join(entries) +
                '\t</dict>\n\t<key>metadata</key>\n\t<dict>\n'
                '\t\t<key>format</key>\n\t\t<integer>2</integer>\n'
                '\t\t<key>size</key>\n\t\t<string>{%d,%d}</string>\n'
                '\t</dict>\n</dict>\n</plist>\n' % (SHEET, SHEET))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
