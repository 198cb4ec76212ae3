#!/usr/bin/env python3
"""Writes the Standard MIDI Files the host's end-to-end tests play.

usage: makemidi.py NAME OUTPUT.mid

NAME is one of:
  music0   a short phrase as a format 0 file
  music1   the same music as a format 1 file: a tempo track and two note
           tracks, one of them using running status
  timing   480 ticks per quarter, tempo 120, then 60 from tick 960, one note
           at tick 1440
  regions  two notes, one below key 64 and one from 64 up, a second apart
  dense    60 overlapping notes over five octaves in 3.2 seconds, with the
           sustain pedal pressed and released every half second
  held     key 60 held for exactly 4 seconds from 0.5 s
  slices   keys 36 and 37, half a second each, a second apart
  chord    keys 60 and 64 struck together at 0.1 s, held one second
  run      24 rising notes 0.15 s apart at velocity 80 under the sustain
           pedal, released at 4 s
"""
import struct
import sys


def variable(value):
    """A variable-length number."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def track(events, running_status=False):
    """events: (tick, bytes) sorted by tick; an end-of-track event follows
    the last one."""
    data = bytearray()
    now = 0
    last_status = None
    for tick, message in events:
        data += variable(tick - now)
        now = tick
        if running_status and message[0] < 0xF0 and message[0] == last_status:
            data += message[1:]
        else:
            data += message
        last_status = message[0] if message[0] < 0xF0 else None
    data += variable(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def midi_file(file_format, division, tracks):
    return b"MThd" + struct.pack(">IHHH", 6, file_format, len(tracks), division) + b"".join(tracks)


def tempo(tick, bpm):
    micros = round(60_000_000 / bpm)
    return (tick, b"\xff\x51\x03" + micros.to_bytes(3, "big"))


def note(tick, length, key, velocity=100, channel=0):
    return [(tick, bytes([0x90 | channel, key, velocity])), (tick + length, bytes([0x80 | channel, key, 64]))]


def music():
    """Tempo and signature events, and two voices of notes."""
    meta = [tempo(0, 100), (0, b"\xff\x58\x04\x03\x02\x18\x08"), tempo(960, 140)]
    # A system-exclusive event the host must skip.
    meta.append((240, b"\xf0\x05\x7e\x7f\x09\x01\xf7"))
    upper = []
    for index, key in enumerate([60, 64, 67, 72, 67, 64]):
        upper += note(240 + index * 240, 200, key)
    lower = []
    for index, key in enumerate([48, 43, 48]):
        lower += note(240 + index * 480, 440, key, 80, 1)
    return meta, sorted(upper, key=lambda e: e[0]), sorted(lower, key=lambda e: e[0])


def build(name):
    if name == "music0":
        meta, upper, lower = music()
        merged = sorted(meta + upper + lower, key=lambda e: e[0])
        return midi_file(0, 480, [track(merged)])
    if name == "music1":
        meta, upper, lower = music()
        meta = sorted(meta, key=lambda e: e[0])
        return midi_file(1, 480, [track(meta), track(upper, running_status=True), track(lower)])
    if name == "timing":
        return midi_file(1, 480, [track([tempo(0, 120), tempo(960, 60)]), track(note(1440, 240, 60))])
    if name == "regions":
        return midi_file(0, 480, [track([tempo(0, 120)] + note(0, 480, 40) + note(960, 480, 90))])
    if name == "slices":
        return midi_file(0, 480, [track([tempo(0, 120)] + note(0, 480, 36) + note(960, 480, 37))])
    if name == "dense":
        events = [tempo(0, 150)]
        for index in range(60):
            key = 36 + (index * 7) % 60
            events += note(index * 48, 240 + (index % 4) * 120, key, 16 + (index * 13) % 40)
        for half in range(6):
            events += [(half * 480 + 24, bytes([0xB0, 64, 127])), (half * 480 + 420, bytes([0xB0, 64, 0]))]
        return midi_file(0, 480, [track(sorted(events, key=lambda e: e[0]))])
    if name == "held":
        return midi_file(0, 480, [track([tempo(0, 120)] + note(480, 3840, 60))])
    if name == "a4":
        # One A4 from 0.25 s, held for 1.5 s.
        return midi_file(0, 480, [track([tempo(0, 120)] + note(240, 1440, 69))])
    if name == "chord":
        return midi_file(0, 480, [track(sorted([tempo(0, 120)] + note(96, 960, 60) + note(96, 960, 64),
                                               key=lambda e: e[0]))])
    if name == "run":
        # Tempo 120: 0.15 s is 144 ticks.
        events = [tempo(0, 120), (0, bytes([0xB0, 64, 127])), (3840, bytes([0xB0, 64, 0]))]
        for index in range(24):
            events += note(144 * index, 120, 48 + index, 80)
        return midi_file(0, 480, [track(sorted(events, key=lambda e: e[0]))])
    raise SystemExit("makemidi.py: unknown file " + name)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    with open(sys.argv[2], "wb") as out:
        out.write(build(sys.argv[1]))
