#!/usr/bin/env python3
"""Draws the sample game's meadow tile map: a tileset picture (plain PNG) and a TMX map using it.

Usage: sample_tilemap.py OUT_FOLDER
Writes OUT_FOLDER/meadow_tiles.png (scramble it with tessera_scramble before the game reads it) and
OUT_FOLDER/meadow.tmx (read as it is).
"""
import base64
import struct
import sys
import zlib

TILE = 32
# grass, path, water, stone, flower, shore
NAMES = ["grass", "path", "water", "stone", "flower", "shore"]


def tile_pixel(kind, x, y):
    speck = (x * 7 + y * 13) % 11 == 0
    if kind == "grass":
        return (70, 150, 60) if not speck else (50, 120, 45)
    if kind == "path":
        return (170, 130, 80) if not speck else (140, 105, 60)
    if kind == "water":
        wave = (y % 8 == 3 and (x // 4) % 2 == 0)
        return (60, 120, 220) if wave else (40, 90, 200)
    if kind == "stone":
        inside = (x - 16) ** 2 + (y - 17) ** 2 < 110
        return (140, 140, 150) if inside else tile_pixel("grass", x, y)
    if kind == "flower":
        petal = (x - 16) ** 2 + (y - 16) ** 2 < 20
        centre = (x - 16) ** 2 + (y - 16) ** 2 < 5
        return (250, 220, 40) if centre else (230, 60, 120) if petal else tile_pixel("grass", x, y)
    if kind == "shore":
        return tile_pixel("grass", x, y) if y < 12 else (220, 200, 140) if y < 22 else tile_pixel("water", x, y)
    raise ValueError(kind)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(c for px in row for c in (*px, 255)) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(out):
    width = TILE * len(NAMES)
    rows = [[tile_pixel(NAMES[x // TILE], x % TILE, y) for x in range(width)] for y in range(TILE)]
    with open(out + "/meadow_tiles.png", "wb") as f:
        f.write(png(width, TILE, rows))

    gid = {name: i + 1 for i, name in enumerate(NAMES)}
    columns, lines = 30, 8
    cells = []
    for y in range(lines):
        for x in range(columns):
            if y >= 6:
                kind = "water"
            elif y == 5:
                kind = "shore"
            elif y == 3:
                kind = "path"
            elif (x * 5 + y * 3) % 9 == 0:
                kind = "flower"
            elif (x * 3 + y * 7) % 13 == 0:
                kind = "stone"
            else:
                kind = "grass"
            cells.append(gid[kind])
    data = base64.b64encode(zlib.compress(struct.pack("<%dI" % len(cells), *cells))).decode()
    with open(out + "/meadow.tmx", "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<map version="1.0" orientation="orthogonal" width="%d" height="%d" tilewidth="%d" tileheight="%d">\n'
                ' <tileset firstgid="1" name="meadow" tilewidth="%d" tileheight="%d">\n'
                '  <image source="meadow_tiles.png" width="%d" height="%d"/>\n'
                ' </tileset>\n'
                ' <layer name="Ground" width="%d" height="%d">\n'
                '  <data encoding="base64" compression="zlib">\n   %s\n  </data>\n'
                ' </layer>\n'
                '</map>\n' % (columns, lines, TILE, TILE, TILE, TILE, width, TILE, columns, lines, data))


if __name__ == "__main__":
    main(sys.argv[1])
