#!/usr/bin/env python3
"""Writes the dense piano file the side-by-side render benchmark plays: a
format 0 Standard MIDI File of 60 seconds on channel 1, a left-hand
broken-chord figure, right-hand chords and a fast run, with the sustain
pedal taken again every bar. The same output every time (a fixed seed).
At its densest about 56 notes sound at once (FluidSynth counts 111
voices, two per stereo note), so a limit of 128 voices steals nothing.

usage: makedense.py [OUTPUT.mid]   (default: dense.mid in the current folder)
"""
import random
import struct
import sys

TICKS = 480          # per quarter note
TEMPO = 500000       # microseconds per quarter note: 120 per minute
SECONDS = 60
BAR = 4 * TICKS      # two seconds


def variable(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else "dense.mid"
    rng = random.Random(219)
    events = [(0, 0, b"\xff\x51\x03" + TEMPO.to_bytes(3, "big")), (0, 0, b"\xc0\x00")]

    def note(tick, length, key, velocity):
        events.append((tick, 2, bytes([0x90, key, velocity])))
        events.append((tick + length, 1, bytes([0x80, key, 0])))

    roots = [36, 41, 43, 38, 45, 40, 43, 36]
    bars = SECONDS * 1000000 // (TEMPO * 4)
    for bar in range(bars):
        start = bar * BAR
        root = roots[bar % len(roots)]
        # The pedal lifts just before the bar and goes down just after it.
        if bar > 0:
            events.append((start - 10, 0, b"\xb0\x40\x00"))
        events.append((start + 10, 3, b"\xb0\x40\x7f"))
        # Left hand: sixteenth notes through root, fifth, octave, tenth.
        figure = [0, 7, 12, 16, 19, 16, 12, 7]
        for step in range(16):
            note(start + step * TICKS // 4, TICKS // 4, root + figure[step % 8], 50 + rng.randrange(40))
        # Right hand: a four-note chord on every beat.
        chord_root = root + 24 + rng.choice([0, 2, 4, 5, 7])
        for beat in range(4):
            velocity = 60 + rng.randrange(60)
            for interval in (0, 4, 7, 12):
                note(start + beat * TICKS, TICKS - 40, chord_root + interval, velocity)
        # A run of 32nd notes in the last half of the bar, across all layers.
        for step in range(16):
            key = 72 + (step * 5 + rng.randrange(3)) % 24
            note(start + BAR // 2 + step * TICKS // 8, TICKS // 8, key, 20 + rng.randrange(107))
    end = bars * BAR
    events.append((end, 0, b"\xb0\x40\x00"))

    data = bytearray()
    now = 0
    for tick, _, message in sorted(events, key=lambda e: (e[0], e[1])):
        data += variable(tick - now) + message
        now = tick
    data += variable(0) + b"\xff\x2f\x00"
    with open(output, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS))
        out.write(b"MTrk" + struct.pack(">I", len(data)) + bytes(data))


if __name__ == "__main__":
    main()
