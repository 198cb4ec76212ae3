#!/usr/bin/env python3
"""Writes the small sound font the content converter's tests read.

    make_soundfont.py OUT.sf2 [VARIANT]

Preset bank 0, program 0 "Test Piano" plays one instrument of three zones:
a looped stereo pair (left and right sample) on keys 0..59 with the
samples' original pitch 48 and a fine tune of +10 cents, and an unlooped
mono sample on keys 60..127 with an overriding root key of 67. The variant
breaks one thing: "end-past-data", "empty", "loop-outside",
"missing-partner", "chunk-count" (a "pbag" count that reaches past its
chunk), "header-past-data" and "header-reversed" (the mono sample's header
ends past the sample data, or starts above its end, while the zone's coarse
offsets bring the zone back inside) or "absurd-rate" (the mono sample's
header names 1446772736 Hz). The variant "envelope" breaks nothing: the
stereo zones get a whole volume envelope (delay 0.5 s, attack 0.25 s, hold
1 s, decay 2 s per 100 dB plus 100 timecents per key below 60, sustain
40 dB down, release 1 s) and the preset adds 1200 timecents to the hold.
"""
import struct
import sys

RATE = 22050
LEFT = [i * 100 for i in range(100)]
RIGHT = [-i * 100 for i in range(100)]
MONO = [i * 7 + 1 for i in range(50)]
PAD = [0] * 46


def chunk(tag, body):
    data = tag + struct.pack("<I", len(body)) + body
    return data + (b"\0" if len(body) % 2 else b"")


def lst(kind, body):
    return chunk(b"LIST", kind + body)


def name(text):
    return text.encode("ascii").ljust(20, b"\0")


def sample_header(label, start, end, loop_start, loop_end, pitch, link, kind, rate=RATE):
    return name(label) + struct.pack("<IIIIIBbHH", start, end, loop_start, loop_end, rate, pitch, 0, link, kind)


def build(variant):
    points = LEFT + PAD + RIGHT + PAD + MONO + PAD
    smpl = struct.pack("<%dh" % len(points), *points)
    left_start, right_start, mono_start = 0, 146, 292
    mono_end = mono_start + len(MONO)
    left_loop_end = 80
    left_link = 1
    if variant == "end-past-data":
        mono_end = len(points) + 500
    elif variant == "empty":
        mono_end = mono_start
    elif variant == "loop-outside":
        left_loop_end = 150
    elif variant == "missing-partner":
        left_link = 7
    # Coarse offsets move a zone by 32768 points each.
    mono_header_start, mono_header_end, mono_offsets, mono_rate = mono_start, mono_end, [], RATE
    if variant == "header-past-data":
        mono_header_end = mono_end + 2 * 32768
        mono_offsets = [(12, -2)]
    elif variant == "header-reversed":
        mono_header_start = mono_start + 2 * 32768
        mono_offsets = [(4, -2)]
    elif variant == "absurd-rate":
        mono_rate = 1446772736

    def gen(op, amount, signed=False):
        return struct.pack("<Hh" if signed else "<HH", op, amount)

    key_low = gen(43, 0 | (59 << 8))
    key_high = gen(43, 60 | (127 << 8))
    envelope = []
    if variant == "envelope":
        envelope = [gen(33, -1200, True), gen(34, -2400, True), gen(35, 0, True), gen(36, 1200, True),
                    gen(37, 400, True), gen(38, 0, True), gen(40, 100, True)]
    zones = [
        [key_low, gen(52, 10, True), gen(54, 1)] + envelope + [gen(53, 0)],
        [key_low, gen(52, 10, True), gen(54, 1)] + envelope + [gen(53, 1)],
        [key_high, gen(58, 67)] + [gen(op, amount, True) for op, amount in mono_offsets] + [gen(53, 2)],
    ]
    igen, ibag = b"", b""
    count = 0
    for zone in zones:
        ibag += struct.pack("<HH", count, 0)
        igen += b"".join(zone)
        count += len(zone)
    ibag += struct.pack("<HH", count, 0)
    igen += gen(0, 0)

    phdr = name("Test Piano") + struct.pack("<HHHIII", 0, 0, 0, 0, 0, 0)
    phdr += name("EOP") + struct.pack("<HHHIII", 0, 0, 5 if variant == "chunk-count" else 1, 0, 0, 0)
    preset_generators = [gen(35, 1200, True)] if variant == "envelope" else []
    pbag = struct.pack("<HH", 0, 0) + struct.pack("<HH", 1 + len(preset_generators), 0)
    pgen = b"".join(preset_generators) + gen(41, 0) + gen(0, 0)
    inst = name("Piano") + struct.pack("<H", 0) + name("EOI") + struct.pack("<H", len(zones))
    shdr = sample_header("Piano L", left_start, left_start + 100, 20, left_loop_end, 48, left_link, 4)
    shdr += sample_header("Piano R", right_start, right_start + 100, right_start + 20, right_start + 80, 48, 0, 2)
    shdr += sample_header("Bell", mono_header_start, mono_header_end, 0, 0, 60, 0, 1, mono_rate)
    shdr += sample_header("EOS", 0, 0, 0, 0, 0, 0, 0)
    modulators = b"\0" * 10

    info = lst(b"INFO", chunk(b"ifil", struct.pack("<HH", 2, 1)) + chunk(b"INAM", b"Test\0\0"))
    sdta = lst(b"sdta", chunk(b"smpl", smpl))
    pdta = lst(b"pdta", chunk(b"phdr", phdr) + chunk(b"pbag", pbag) + chunk(b"pmod", modulators) +
               chunk(b"pgen", pgen) + chunk(b"inst", inst) + chunk(b"ibag", ibag) + chunk(b"imod", modulators) +
               chunk(b"igen", igen) + chunk(b"shdr", shdr))
    return chunk(b"RIFF", b"sfbk" + info + sdta + pdta)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(build(sys.argv[2] if len(sys.argv) > 2 else ""))
