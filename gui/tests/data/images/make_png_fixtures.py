#!/usr/bin/env python3
"""Writes the PNG fixture of the image tests. Run it in this folder."""
import struct
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, rows):
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


# 3 x 2: red, green, blue at half alpha / white, black, transparent.
rows = [[255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128],
        [255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0]]
with open("rgba3x2.png", "wb") as f:
    f.write(png(3, 2, rows))
