#!/usr/bin/env python3
"""Draws the stand-in's icon set: 32 x 32 RGBA PNG files, one per icon type.

Run from this folder to write the PNG files beside it. Only the standard
library is used (zlib for the PNG data), so the pictures are plain shapes.
"""
import math
import struct
import zlib

SIZE = 32


def png(name, pixels):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(name, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                  chunk(b"IEND", b""))


def canvas():
    return [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]


def rect(p, left, top, right, bottom, colour):
    for y in range(top, bottom):
        for x in range(left, right):
            p[y][x] = colour


def frame(p, left, top, right, bottom, colour):
    for x in range(left, right):
        p[top][x] = p[bottom - 1][x] = colour
    for y in range(top, bottom):
        p[y][left] = p[y][right - 1] = colour


def disc(p, cx, cy, radius, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius:
                p[y][x] = colour


OUTLINE = (60, 50, 30, 255)
TAN = (232, 188, 96, 255)
LIGHT_TAN = (246, 214, 140, 255)


def folder(open_):
    p = canvas()
    rect(p, 2, 6, 14, 10, TAN)
    rect(p, 2, 9, 30, 27, TAN)
    frame(p, 2, 9, 30, 27, OUTLINE)
    if open_:
        for y in range(14, 27):
            shift = (y - 14) // 3
            for x in range(4 + shift, 31 - (3 - shift) if shift < 3 else 30):
                p[y][x] = LIGHT_TAN
        for x in range(4, 31):
            p[14][x] = OUTLINE
    return p


def document():
    p = canvas()
    rect(p, 6, 2, 26, 30, (255, 255, 255, 255))
    frame(p, 6, 2, 26, 30, OUTLINE)
    rect(p, 20, 2, 26, 8, (0, 0, 0, 0))
    for i in range(6):
        p[2 + i][20 + i] = OUTLINE
        p[7][20 + i] = OUTLINE
        p[2 + i][20] = OUTLINE
    for y in (12, 16, 20, 24):
        rect(p, 10, y, 22, y + 1, (150, 150, 150, 255))
    return p


def harddisk():
    p = canvas()
    rect(p, 2, 10, 30, 24, (180, 184, 190, 255))
    frame(p, 2, 10, 30, 24, (70, 70, 80, 255))
    rect(p, 22, 18, 26, 20, (40, 200, 60, 255))
    return p


def floppy():
    p = canvas()
    rect(p, 4, 4, 28, 28, (50, 60, 90, 255))
    rect(p, 10, 4, 22, 12, (200, 200, 210, 255))
    rect(p, 8, 17, 24, 28, (240, 240, 240, 255))
    return p


def compact_disc():
    p = canvas()
    disc(p, 16, 16, 14, (200, 205, 220, 255))
    disc(p, 16, 16, 9, (170, 180, 215, 255))
    disc(p, 16, 16, 3, (0, 0, 0, 0))
    return p


def network():
    p = canvas()
    disc(p, 16, 16, 13, (70, 130, 210, 255))
    for y in range(SIZE):
        for x in range(SIZE):
            if p[y][x][3] and (x == 16 or y == 16 or abs(math.hypot(x - 16, (y - 16) * 2) - 13) < 1):
                p[y][x] = (230, 240, 255, 255)
    return p


if __name__ == "__main__":
    png("folder.png", folder(False))
    png("openfolder.png", folder(True))
    png("document.png", document())
    png("harddisk.png", harddisk())
    png("floppy.png", floppy())
    png("cdrom.png", compact_disc())
    png("network.png", network())
