#!/usr/bin/env python3
# Writes the zlib fixtures of test_zlibengine.cpp / test_compressionstream.cpp:
#   zlib_python_100.bin   zlib.compress of the 100 bytes (i * 7 + 3) & 0xFF
#   zlib_python_noise.bin zlib.compress of 140000 bytes of the generator
#                         x = (x * 1103515245 + 12345) mod 2^31 from x = 1,
#                         byte (x >> 16) & 0xFF: packed larger than the
#                         engine's 65536-byte blocks
import os
import zlib

here = os.path.dirname(os.path.abspath(__file__))


def pattern_100():
    return bytes((i * 7 + 3) & 0xFF for i in range(100))


def noise():
    x = 1
    out = bytearray()
    for _ in range(140000):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((x >> 16) & 0xFF)
    return bytes(out)


with open(os.path.join(here, "zlib_python_100.bin"), "wb") as f:
    f.write(zlib.compress(pattern_100()))
with open(os.path.join(here, "zlib_python_noise.bin"), "wb") as f:
    f.write(zlib.compress(noise(), 6))
