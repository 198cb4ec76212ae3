#!/usr/bin/env python3
# Resource files ("Morvalden Resource File") for test_resourcearchive.cpp,
# and a reader the tests run on files the archive writes.
#
#   make_resource_files.py            writes the fixtures beside this script
#   make_resource_files.py read FILE  lists FILE's files, one line each:
#                                     "<path>\t<unpacked size>\t<crc32 hex>"
#                                     in directory order; exit 1 when FILE is
#                                     not a well-formed resource file
#
# Layout: the 25-byte header line, the entries' stored bytes, the directory
# (records in pre-order, each folder closed by a ".." record), the trailer
# (versions 2 and 3: 32 hex characters of the engine's class id or 32 zero
# bytes; then int32 directory size, int32 record count, int32 trailer size,
# 4-byte tag). Integers are little-endian. Records: int32 flags (1 folder,
# 2 file, 4 packed), offset and stored size (int32; int64 in version 3),
# the unpacked size when packed, the name and a 0 byte.
import os
import struct
import sys
import zlib

HEADER = b"Morvalden Resource File\r\n"
ZLIB_ENGINE = b"443752F15680439CAC5CB48A13A8D6DE"
TAGS = {b"KBWF": 1, b"KBW2": 2, b"KBW3": 3, b"QtNi": 3}


def number(value, version):
    return struct.pack("<q" if version >= 3 else "<i", value)


class Writer:
    def __init__(self, version, tag, engine=None):
        self.version = version
        self.tag = tag
        self.engine = engine
        self.data = bytearray(HEADER)
        self.records = bytearray()
        self.count = 0

    def record(self, flags, offset, stored, unpacked, name):
        self.records += struct.pack("<i", flags) + number(offset, self.version) + number(stored, self.version)
        if flags & 4:
            self.records += number(unpacked, self.version)
        self.records += name + b"\0"
        self.count += 1

    def file(self, name, content, pack=False):
        offset = len(self.data)
        stored = zlib.compress(content, 6) if pack else content
        self.data += stored
        self.record(2 | (4 if pack else 0), offset, len(stored), len(content), name)

    def folder(self, name):
        self.record(1, 0, 0, 0, name)

    def close_folder(self):
        self.record(1, 0, 0, 0, b"..")

    def bytes(self, count=None, directory_size=None, trailer_size=None):
        trailer_length = 16 if self.version == 1 else 48
        trailer = b""
        if self.version >= 2:
            trailer += self.engine if self.engine else bytes(32)
        trailer += struct.pack("<iii", len(self.records) if directory_size is None else directory_size,
                               self.count if count is None else count,
                               trailer_length if trailer_size is None else trailer_size)
        trailer += self.tag
        return bytes(self.data + self.records + trailer)


def pattern(count, seed):
    x = seed
    out = bytearray()
    for _ in range(count):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((x >> 16) & 0xFF)
    return bytes(out)


SKIN = b"".join(b'<view name="knob%d" x="%d" y="12"/>\n' % (i, i * 3) for i in range(120))
KNOB = bytes((i // 7) & 0xFF for i in range(5000))
NOISE = pattern(3000, 7)


def fixtures():
    out = {}

    # Version 1: folder a holding b (10 bytes at offset 25), top-level c.
    w = Writer(1, b"KBWF")
    w.folder(b"a")
    w.file(b"b", b"0123456789")
    w.close_folder()
    w.file(b"c", b"hello, resource")
    out["resource_v1.kbw"] = w.bytes()

    # Version 3, packed by the zlib engine, one entry stored as is.
    def v3(tag):
        w = Writer(3, tag, ZLIB_ENGINE)
        w.file(b"skin.xml", SKIN, pack=True)
        w.folder(b"bitmaps")
        w.file(b"knob.png", KNOB, pack=True)
        w.file(b"noise.bin", NOISE)
        w.close_folder()
        return w.bytes()

    out["resource_v3.kbw"] = v3(b"KBW3")
    out["resource_qtni.kbw"] = v3(b"QtNi")

    # Version 2 without engine, and naming an engine nobody registered.
    w = Writer(2, b"KBW2")
    w.file(b"x.txt", b"plain text")
    out["resource_v2_noengine.kbw"] = w.bytes()
    w = Writer(2, b"KBW2", b"0123456789ABCDEF0123456789ABCDEF")
    w.file(b"x.txt", b"plain text")
    out["resource_v2_unknown.kbw"] = w.bytes()

    # An entry without stored bytes.
    w = Writer(1, b"KBWF")
    w.file(b"empty.txt", b"")
    w.file(b"full.txt", b"full")
    out["resource_emptyentry.kbw"] = w.bytes()

    # A wrong header line.
    data = bytearray(out["resource_v1.kbw"])
    data[22] = ord("f")
    out["resource_badheader.kbw"] = bytes(data)

    # Hostile directories.
    for suffix, name in (("dotdot", b"../x"), ("slash", b"a/b"), ("dot", b"."), ("parent", b"..")):
        w = Writer(1, b"KBWF")
        w.file(name, b"escape")
        out["resource_hostile_%s.kbw" % suffix] = w.bytes()
    w = Writer(1, b"KBWF")
    w.folder(b"..x")
    w.folder(b".")
    w.close_folder()
    w.close_folder()
    out["resource_hostile_dotfolder.kbw"] = w.bytes()

    w = Writer(1, b"KBWF")
    w.file(b"x", b"data")
    out["resource_hostile_count.kbw"] = w.bytes(count=0x7FFFFFFF)
    out["resource_hostile_negative_count.kbw"] = w.bytes(count=-0x80000000)
    out["resource_hostile_dirsize.kbw"] = w.bytes(directory_size=0x7FFFFFF0)
    out["resource_hostile_trailersize.kbw"] = w.bytes(trailer_size=48)
    # The record count promises a second record the directory does not hold.
    out["resource_hostile_truncated.kbw"] = w.bytes(count=2, directory_size=len(w.records))

    w = Writer(1, b"KBWF")
    for _ in range(10000):
        w.folder(b"d")
    w.file(b"deep", b"x")
    for _ in range(10000):
        w.close_folder()
    out["resource_hostile_nesting.kbw"] = w.bytes()

    # A name without its terminator inside 256 bytes.
    w = Writer(1, b"KBWF")
    w.file(b"n" * 300, b"x")
    out["resource_hostile_longname.kbw"] = w.bytes()

    # Version-3 files whose stored bytes do not lie inside the file: offset
    # plus size passes the 64-bit limit, or the file's end; negative values.
    for suffix, offset, stored in (("offset_huge", 0x7FFFFFFFFFFFFFF0, 4), ("size_huge", 25, 0x7FFFFFFFFFFFFFFF),
                                   ("past_end", 25, 1000), ("negative_offset", -8, 4), ("negative_size", 25, -4)):
        w = Writer(3, b"KBW3")
        w.data += b"data"
        w.record(2, offset, stored, stored, b"x")
        out["resource_hostile_entry_%s.kbw" % suffix] = w.bytes()
    return out


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(HEADER) or len(data) < 25 + 16:
        return None
    tag = data[-4:]
    version = TAGS.get(tag)
    if version is None:
        return None
    trailer = 16 if version == 1 else 48
    size, count, stored_trailer = struct.unpack("<iii", data[-16:-4])
    if stored_trailer != trailer:
        return None
    position = len(data) - trailer - size
    wide = version >= 3
    lines = []
    folders = []
    for _ in range(count):
        flags, = struct.unpack_from("<i", data, position)
        position += 4
        fmt, width = ("<q", 8) if wide else ("<i", 4)
        offset, = struct.unpack_from(fmt, data, position)
        stored, = struct.unpack_from(fmt, data, position + width)
        position += 2 * width
        unpacked = stored
        if flags & 4:
            unpacked, = struct.unpack_from(fmt, data, position)
            position += width
        end = data.index(b"\0", position)
        name = data[position:end].decode("latin-1")
        position = end + 1
        if flags & 1:
            if name == "..":
                folders.pop()
            else:
                folders.append(name)
            continue
        content = data[offset:offset + stored]
        if flags & 4:
            content = zlib.decompress(content)
        if len(content) != unpacked:
            return None
        lines.append("%s\t%d\t%08x" % ("/" + "/".join(folders + [name]), len(content), zlib.crc32(content)))
    return lines


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "read":
        listing = read(sys.argv[2])
        if listing is None:
            sys.exit(1)
        for line in listing:
            print(line)
        sys.exit(0)
    here = os.path.dirname(os.path.abspath(__file__))
    for name, content in fixtures().items():
        with open(os.path.join(here, name), "wb") as f:
            f.write(content)
