#!/usr/bin/env python3
"""Writes demo.mid, the piece scripts/demo.sh renders: a format 1 Standard
MIDI File of a few bars in 3/4 with a tempo change, a melody over broken
chords.

usage: makedemo.py [OUTPUT.mid]   (default: demo.mid beside this script)
"""
import os
import struct
import sys

TICKS = 480


def variable(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def track(events):
    data = bytearray()
    now = 0
    for tick, message in sorted(events, key=lambda e: e[0]):
        data += variable(tick - now) + message
        now = tick
    data += variable(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def note(tick, length, key, velocity, channel=0):
    return [(tick, bytes([0x90 | channel, key, velocity])), (tick + length, bytes([0x80 | channel, key, 0]))]


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo.mid")
    tempo = [(0, b"\xff\x51\x03" + (600000).to_bytes(3, "big")), (0, b"\xff\x58\x04\x03\x02\x18\x08"),
             (TICKS * 3 * 6, b"\xff\x51\x03" + (750000).to_bytes(3, "big"))]
    melody_keys = [67, 69, 71, 72, 71, 69, 67, 64, 62, 60, 62, 64, 67, 65, 64, 62, 60, 59, 60]
    melody = []
    for index, key in enumerate(melody_keys):
        length = TICKS * 3 if index == len(melody_keys) - 1 else TICKS
        melody += note(index * TICKS, length - 20, key, 96)
    chords = [(48, 55, 64), (53, 57, 60), (43, 50, 59), (48, 55, 64), (45, 52, 60), (41, 48, 57), (48, 55, 60)]
    accompaniment = []
    for bar, chord in enumerate(chords):
        for beat, key in enumerate(chord):
            accompaniment += note((bar * 3 + beat) * TICKS, TICKS * 2, key, 64, 1)
    with open(output, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 1, 3, TICKS))
        out.write(track(tempo) + track(melody) + track(accompaniment))


if __name__ == "__main__":
    main()
