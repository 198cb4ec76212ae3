#!/usr/bin/env python3
"""Makes the cursor-file fixtures of the cursor tests with icoutils' icotool.

Run from this folder: python3 make_cursors.py. Needs icotool (package
icoutils). PNG sources are written to a temporary folder; only the .cur/.ico
files are kept.

  only16.cur     one 16 x 16 entry
  48then32.cur   a 48 x 48 entry (all black), then a 32 x 32 one whose
                 top-left 16 x 16 pixels hold a black diagonal on white
  fourcases.cur  32 x 32, hot spot (20, 25): top row black; below it column 0
                 black, column 1 white, the rest transparent; column 3 is then
                 patched to the inverted case (colour bit set under the mask)
  icon.ico       an icon (type 1), not a cursor
  cut.cur        fourcases.cur cut inside its image (first 200 bytes)
  badoffset.cur  fourcases.cur with its image offset beyond the file
"""
import os
import struct
import subprocess
import tempfile
import zlib

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def png(path, size, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(size)) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def icotool(*arguments):
    subprocess.run(["icotool", "-c", "-b", "1", *arguments], check=True)


def four_cases(x, y):
    if y == 0:
        return BLACK
    return BLACK if x == 0 else WHITE if x == 1 else CLEAR


with tempfile.TemporaryDirectory() as scratch:
    source = lambda name: os.path.join(scratch, name)
    png(source("16.png"), 16, lambda x, y: BLACK if x == y else WHITE)
    png(source("48.png"), 48, lambda x, y: BLACK)
    png(source("32diag.png"), 32, lambda x, y: BLACK if x == y else WHITE)
    png(source("32four.png"), 32, four_cases)
    icotool("--cursor", "-X", "3", "-Y", "4", "-o", "only16.cur", source("16.png"))
    icotool("--cursor", "-X", "1", "-Y", "2", "-o", "48then32.cur", source("48.png"), source("32diag.png"))
    icotool("--cursor", "-X", "20", "-Y", "25", "-o", "fourcases.cur", source("32four.png"))
    icotool("--icon", "-o", "icon.ico", source("32four.png"))

data = bytearray(open("fourcases.cur", "rb").read())
offset = struct.unpack_from("<I", data, 18)[0]
colour = offset + 48
# Rows are stored bottom first; every row but the top one (stored last) gets
# the colour bit of column 3 under its transparent mask bit.
for row in range(31):
    data[colour + row * 4] |= 0x10
open("fourcases.cur", "wb").write(data)
open("cut.cur", "wb").write(data[:200])
bad = bytearray(data)
struct.pack_into("<I", bad, 18, 0xFFFFFFF0)
open("badoffset.cur", "wb").write(bad)
