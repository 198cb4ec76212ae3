#!/usr/bin/env python3
"""Writes the program (fxp) and bank (fxb) fixtures of the file tests.

Every value is big-endian. Run from anywhere: the files land beside this
script. The banks hold no programs: they exercise the bank head and the
global-settings chunk 'VxGl' (32768 bytes from its tag).
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OWN_ID = b"QtNi"
PLUGIN_VERSION = 20302459
GLOBAL_SIZE = 32768


def fxp(plugin_id, chunk, chunk_size=None):
    """An opaque-chunk program file around chunk."""
    size = len(chunk) if chunk_size is None else chunk_size
    body = b"FPCh" + struct.pack(">i", 1) + plugin_id + struct.pack(">ii", PLUGIN_VERSION, 0)
    body += b"Fixture".ljust(28, b"\0") + struct.pack(">i", size) + chunk
    return b"CcnK" + struct.pack(">i", len(body)) + body


def fxb(bank_chunk):
    body = b"FBCh" + struct.pack(">i", 1) + OWN_ID + struct.pack(">ii", PLUGIN_VERSION, 1)
    body += bytes(128) + struct.pack(">i", len(bank_chunk)) + bank_chunk
    return b"CcnK" + struct.pack(">i", len(body)) + body


def bank_chunk(version, global_chunk, programs=0):
    head = b"Vexo" + struct.pack(">iiii", 0, version, 0, 1016)
    head += struct.pack(">9i", 32760, 2040, -1, 4, 12, 35, 22, 1024, 64)
    head += struct.pack(">ii", programs, 6)
    head += struct.pack(">6i", 0, 2048, 128, 512, 16, 128)
    head += struct.pack(">i", 0) + b"\xff"
    head = head.ljust(1024, b"\0")
    chunk = head + global_chunk
    return chunk[:4] + struct.pack(">i", len(chunk) - 8) + chunk[8:]


def global_chunk(version, volume, pan, output, master, preload, streams, fade, path=b""):
    """A 'VxGl' chunk; versions up to 4112 take the old layout."""
    g = b"VxGl" + struct.pack(">iii", GLOBAL_SIZE - 8, version, 128)
    g += struct.pack(">16f", volume, *([0.0] * 15))
    g += struct.pack(">16f", pan, *([0.0] * 15))
    g += struct.pack(">16i", 0, *range(1, 16))
    g += struct.pack(">16i", output, *([0] * 15))
    g += struct.pack(">iiii", 3, 0, 0, 160)
    g += struct.pack(">ddd", 0.5, master, preload)
    g += struct.pack(">ifif", streams, 1.0, 1, fade)
    if version <= 4112:
        g += bytes(496) + b"VxCm" + struct.pack(">i", 5) + b"notes"
    else:
        g += struct.pack(">i", 1) + struct.pack(">8h", 0, 0, 0, 127, 1, 127, 0, 0)
        g += struct.pack(">iii", 0, 3, 0) + struct.pack(">f", 0.25)
        g += b"Fixture Bank".ljust(48, b"\0") + b"\xff" + bytes(171)
    if path:
        g += b"Vxrp" + struct.pack(">i", len(path) + 1) + path + b"\0"
    return g.ljust(GLOBAL_SIZE, b"\xff")


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(data)


def main():
    # Out-of-range settings that the reader clamps (6 output channels).
    write("clamps.fxb", fxb(bank_chunk(4120, global_chunk(4120, 0.8, 0.25, 7, 3.0, 100.0, 2000, 0.0))))
    # The old layout: volume and pan read as 1.0 and 0.5, no channel record.
    write("old4105.fxb", fxb(bank_chunk(4105, global_chunk(4105, 0.3, 0.2, 0, 1.0, 2.0, 64, 0.1, b"/old/bank.fxb"))))
    # A bank chunk version the reader refuses.
    write("refused4104.fxb", fxb(bank_chunk(4104, global_chunk(4120, 1.0, 0.5, 0, 1.0, 2.0, 64, 0.1))))
    # Programs: another plug-in's id, an empty chunk, a chunk cut short.
    write("foreign.fxp", fxp(b"XXXX", b""))
    write("empty.fxp", fxp(OWN_ID, b"", 0))
    write("truncated.fxp", fxp(OWN_ID, b"VxPa" + struct.pack(">ii", 5000, 4120), 5000))


if __name__ == "__main__":
    main()
