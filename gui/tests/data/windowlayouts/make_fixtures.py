#!/usr/bin/env python3
# Writes the window-manager archive fixtures of test_windowlayouts.cpp: each
# file is the manager's archive record (little-endian, as a memory stream
# writes it): int32 version 1, int16 flags, the layout list (int32 0, int32
# count, the layouts) and int16 reserved. Every file holds a good first
# layout "Good" (version 5, no windows, 800 x 600) and then the layout the
# file is named after; a reader must keep "Good" and stop at the second.
import struct


def i16(value):
    return struct.pack("<h", value)


def i32(value):
    return struct.pack("<i", value)


def text(value):
    data = value.encode("mac_roman") + b"\0"
    return i32(len(data)) + data


GOOD = i32(5) + text("Good") + i32(0) + i32(0) + i16(0x8) + i32(800) + i32(600)

SECOND = {
    # 1001 window states: more than a layout may hold.
    "states-1001.bin": i32(5) + text("Bad") + i32(1001) + bytes(64),
    # A negative state count.
    "states-negative.bin": i32(5) + text("Bad") + i32(-1) + bytes(64),
    # No states, but a z-order of one entry.
    "zorder-too-long.bin": i32(5) + text("Bad") + i32(0) + i32(1) + i32(0) + i16(0) + i32(0) + i32(0),
    # A version-3 state block of exactly 1 MiB.
    "v3-block-1mib.bin": i32(3) + i16(0) + text("Bad") + i32(1) + text("doc") + i32(0x100000) + bytes(64),
    # A version-3 state block of size -1.
    "v3-block-negative.bin": i32(3) + i16(0) + text("Bad") + i32(1) + text("doc") + i32(-1) + bytes(64),
    # Layout version 2.
    "version-2.bin": i32(2) + text("Bad") + i32(0) + i32(0) + i16(0),
}


def manager(layouts, reserved=-1):
    body = i32(0) + i32(len(layouts)) + b"".join(layouts)
    return i32(1) + i16(0x10) + body + i16(reserved)


for name, second in SECOND.items():
    with open(name, "wb") as out:
        out.write(manager([GOOD, second]))

# Readable old forms: a version-3 layout with a 4-byte legacy block and a
# version-4 layout (no screen size), each after "Good".
V3 = i32(3) + i16(1) + text("Old") + i32(1) + text("doc") + i32(4) + b"\x01\x02\x03\x04" + i32(1) + i32(0) + i16(0x8)
V4 = i32(4) + text("Four") + i32(0) + i32(0) + i16(0)
with open("readable-v3-v4.bin", "wb") as out:
    out.write(manager([GOOD, V3, V4], reserved=7))
