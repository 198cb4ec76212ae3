#!/usr/bin/env python3
"""Writes frames.txt: message frames built with Python's struct module, one
per line as "<name> <hex bytes>", for the frame reader and writer tests."""

import os
import struct


def text(value):
    """A text: big-endian int32 n = strlen + 1 (0 when empty), the bytes, a zero."""
    if not value:
        return struct.pack(">i", 0)
    data = value.encode("latin-1") + b"\0"
    return struct.pack(">i", len(data)) + data


def string_object_new_class(value):
    """A CmString object record whose class appears for the first time."""
    return struct.pack(">i", -1) + text("CmString") + struct.pack(">h", 0) + text(value)


def header(receiver, message, count, reserved=0):
    return text(receiver) + struct.pack(">i", reserved) + text(message) + struct.pack(">i", count)


def int_record(name, value, flags=0x0001):
    return text(name) + struct.pack(">Hq", flags, value)


frames = {}

# Receiver "R", message "M", integer "a" = 5 and text "b" = "x" (flags
# 0x0008: the text lives in a CmString the value owns).
frames["basic"] = header("R", "M", 2) + int_record("a", 5) + text("b") + struct.pack(">H", 0x0008) + \
    string_object_new_class("x")

# One CmString held by two object attributes (flags 0x0002 | 0x0010): the
# class takes id 1, the object id 2, and the second record is the id alone.
frames["shared"] = header("R", "M", 2) + text("p") + struct.pack(">H", 0x0012) + \
    string_object_new_class("s") + text("q") + struct.pack(">H", 0x0012) + struct.pack(">i", 2)

frames["reserved1"] = header("R", "M", 1, reserved=1) + int_record("a", 5)
frames["longname"] = header("R", "N" * 49999, 0)
frames["toolongname"] = header("R", "N" * 50000, 0)
frames["emptyname"] = header("R", "", 0)
frames["negativename"] = text("R") + struct.pack(">i", 0) + struct.pack(">i", -5)
frames["hugeclassname"] = header("R", "M", 1) + text("b") + struct.pack(">H", 0x0008) + struct.pack(">i", -1) + \
    text("C" * 59999) + struct.pack(">h", 0) + text("x")
frames["classnotallowed"] = header("R", "M", 1) + text("o") + struct.pack(">H", 0x0012) + struct.pack(">i", -1) + \
    text("FMessage") + struct.pack(">h", 0) + text("x") + struct.pack(">i", 0)
# A class name of one zero byte names no class.
frames["emptyclassname"] = header("R", "M", 1) + text("o") + struct.pack(">H", 0x0012) + struct.pack(">i", -1) + \
    struct.pack(">i", 1) + b"\0" + struct.pack(">h", 0) + text("x")
frames["cutinteger"] = (header("R", "M", 1) + int_record("a", 5))[:-3]
frames["cutdouble"] = (header("R", "M", 1) + text("d") + struct.pack(">Hd", 0x0004, 1.5))[:-1]
frames["countlies"] = header("R", "M", 1000000) + int_record("a", 5)
# The second record names id 1, which is the class, as an object.
frames["backreftoclass"] = header("R", "M", 2) + text("o") + struct.pack(">H", 0x0012) + \
    string_object_new_class("s") + text("p") + struct.pack(">H", 0x0012) + struct.pack(">i", 1)
frames["interface"] = header("R", "M", 1) + text("i") + struct.pack(">H", 0x0140) + struct.pack(">i", 0)
frames["nokind"] = header("R", "M", 1) + text("z") + struct.pack(">H", 0x0080)

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "frames.txt"), "w") as out:
    for name, data in frames.items():
        out.write("%s %s\n" % (name, data.hex()))
