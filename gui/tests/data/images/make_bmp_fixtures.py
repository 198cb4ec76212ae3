#!/usr/bin/env python3
"""Writes the BMP fixtures of the image tests. Run it in this folder."""
import struct


def bmp(width, height, depth, rows, palette=b"", info_size=40, compression=0, colors_used=0,
        signature=b"BM", offset=None, extra_gap=b""):
    if info_size == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, depth)
    else:
        info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, depth, compression, len(rows), 2835, 2835,
                           colors_used, 0)
        if info_size == 64:
            info = struct.pack("<I", 64) + info[4:] + bytes(24)
        elif info_size != 40:
            info = struct.pack("<I", info_size) + info[4:]
    if offset is None:
        offset = 14 + len(info) + len(palette) + len(extra_gap)
    header = signature + struct.pack("<IHHI", 14 + len(info) + len(palette) + len(extra_gap) + len(rows), 0, 0,
                                     offset)
    return header + info + palette + extra_gap + rows


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def grey_palette(count, entry=4):
    out = b""
    for i in range(count):
        out += bytes([i, i, i]) + (b"\0" if entry == 4 else b"")
    return out


# 1 x 1, 24 bits: blue, green, red, one padding byte.
write("rgb24_1x1.bmp", bmp(1, 1, 24, bytes([0x30, 0x20, 0x10, 0])))
# 2 x 2, 24 bits, bottom row first: bottom red, green; top blue, white.
write("rgb24_2x2.bmp", bmp(2, 2, 24, bytes([0, 0, 255, 0, 255, 0, 0, 0]) + bytes([255, 0, 0, 255, 255, 255, 0, 0])))
# The same picture stored top first (negative height).
write("rgb24_topdown.bmp", bmp(2, -2, 24, bytes([255, 0, 0, 255, 255, 255, 0, 0]) + bytes([0, 0, 255, 0, 255, 0, 0, 0])))
# 33 x 1, 1 bit: 8-byte rows; pixel 0 and pixel 32 use entry 1 (white).
write("mono33.bmp", bmp(33, 1, 1, bytes([0x80, 0, 0, 0, 0x80, 0, 0, 0]), palette=bytes([0, 0, 0, 0, 255, 255, 255, 0]),
                        colors_used=2))
# 4 x 1, 8 bits, colours-used 0: the 256-entry grey palette; indexes 0, 7, 200, 255.
write("grey8.bmp", bmp(4, 1, 8, bytes([0, 7, 200, 255]), palette=grey_palette(256)))
# 3 x 1, 4 bits, 16 entries after a 12-byte header (3-byte entries).
write("core4.bmp", bmp(3, 1, 4, bytes([0x1F, 0x30, 0, 0]), palette=grey_palette(16, 3), info_size=12))
# 1 x 1, 32 bits with a 64-byte header, alpha 0x80.
write("argb32_64.bmp", bmp(1, 1, 32, bytes([0, 0, 0xFF, 0x80]), info_size=64))
# 1 x 1, 32 bits whose fourth byte is 0: transparent.
write("rgb32_alpha0.bmp", bmp(1, 1, 32, bytes([0x30, 0x20, 0x10, 0])))
# 2 x 1, 16 bits: read as transparent pixels.
write("rgb16.bmp", bmp(2, 1, 16, bytes([0xFF, 0x7F, 0xFF, 0x7F])))
# 1 x 1, 24 bits with 6 bytes between the header and the rows.
write("gap24.bmp", bmp(1, 1, 24, bytes([0x30, 0x20, 0x10, 0]), extra_gap=bytes(6)))

# Failures.
write("bad_signature.bmp", bmp(1, 1, 24, bytes(4), signature=b"MB"))
write("bad_info20.bmp", bmp(1, 1, 24, bytes(4), info_size=20))
write("bad_rle8.bmp", bmp(1, 1, 8, bytes(4), palette=grey_palette(2), colors_used=2, compression=1))
write("bad_depth2.bmp", bmp(4, 1, 2, bytes(4), palette=grey_palette(4), colors_used=4))
write("bad_huge.bmp", bmp(0x7FFFFFFF, 0x7FFFFFFF, 24, bytes(4)))
write("bad_zero_width.bmp", bmp(0, 1, 24, bytes(4)))
write("bad_zero_height.bmp", bmp(1, 0, 24, bytes(4)))
write("bad_negative_width.bmp", bmp(-1, 1, 24, bytes(4)))
write("bad_colors_used.bmp", bmp(1, 1, 8, bytes(4), palette=grey_palette(2), colors_used=0x80000000))
write("bad_short_palette.bmp", bmp(1, 1, 8, b"", palette=grey_palette(2), colors_used=16))
write("bad_short_rows.bmp", bmp(4, 4, 24, bytes(20)))
