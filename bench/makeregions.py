#!/usr/bin/env python3
"""Writes the region program the second side-by-side render plays: one
preset of an SF2 sound font (by default FluidR3_GM's Acoustic Grand, bank 0,
program 0) as a region document, the way a user builds a program of plain
one-channel zones from a sound font: every zone of the preset, every
velocity layer, each sample of a stereo pair as a zone of its own (left and
right both centred), no filter. Each sample becomes a 16-bit one-channel
WAVE file beside the document; a region names its file, its key and
velocity ranges, its root key, its tuning (the sample's pitch correction
plus the zones' coarse and fine tune), its sustain loop where the zone
loops, and its volume: the zones' attenuation as a gain factor, halved, as
both samples of a pair now play into both outputs.

usage: makeregions.py FONT.sf2 OUTDIR [BANK PROGRAM]
   writes OUTDIR/regions.xml and OUTDIR/samples/*.wav and prints the number
   of regions
"""
import os
import struct
import sys
import wave
from xml.sax.saxutils import escape

# Generators of the SF2 format used here.
START_OFFSET, END_OFFSET, LOOP_START_OFFSET, LOOP_END_OFFSET = 0, 1, 2, 3
START_COARSE, END_COARSE, LOOP_START_COARSE, LOOP_END_COARSE = 4, 12, 45, 50
INSTRUMENT, KEY_RANGE, VELOCITY_RANGE, ATTENUATION = 41, 43, 44, 48
COARSE_TUNE, FINE_TUNE, SAMPLE_ID, SAMPLE_MODES, ROOT_KEY = 51, 52, 53, 54, 58
# Generators whose preset value is added to the instrument's.
ADDED = (ATTENUATION, COARSE_TUNE, FINE_TUNE)


def chunks(data, offset, end):
    while offset + 8 <= end:
        name = data[offset:offset + 4]
        size = struct.unpack_from("<I", data, offset + 4)[0]
        yield name, offset + 8, size
        offset += 8 + size + (size & 1)


def records(data, where, size, layout):
    offset, length = where
    return [struct.unpack_from(layout, data, offset + k) for k in range(0, length - size + 1, size)]


def zone_generators(bags, generators, first, last):
    """The generators of each zone of bags first..last - 1 as dictionaries."""
    zones = []
    for b in range(first, last):
        found = {}
        for g in range(bags[b][0], bags[b + 1][0]):
            operator, amount = generators[g]
            found[operator] = amount
        zones.append(found)
    return zones


def signed(amount):
    return amount - 65536 if amount >= 32768 else amount


def ranges(amount):
    return amount & 0xFF, amount >> 8


def main():
    if len(sys.argv) not in (3, 5):
        sys.exit(__doc__)
    font, out = sys.argv[1], sys.argv[2]
    bank, program = (int(sys.argv[3]), int(sys.argv[4])) if len(sys.argv) == 5 else (0, 0)
    data = open(font, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"sfbk":
        sys.exit(f"makeregions: {font}: not an SF2 sound font")
    found = {}
    for name, offset, size in chunks(data, 12, len(data)):
        if name == b"LIST":
            for inner, o, s in chunks(data, offset + 4, offset + size):
                found[inner] = (o, s)
    samples_at = found[b"smpl"][0]
    presets = records(data, found[b"phdr"], 38, "<20sHHHIII")
    preset_bags = records(data, found[b"pbag"], 4, "<HH")
    preset_generators = records(data, found[b"pgen"], 4, "<HH")
    instruments = records(data, found[b"inst"], 22, "<20sH")
    instrument_bags = records(data, found[b"ibag"], 4, "<HH")
    instrument_generators = records(data, found[b"igen"], 4, "<HH")
    headers = records(data, found[b"shdr"], 46, "<20sIIIIIBbHH")

    index = next((k for k, p in enumerate(presets[:-1]) if p[1] == program and p[2] == bank), None)
    if index is None:
        sys.exit(f"makeregions: {font}: no preset {bank}:{program}")
    preset_zones = zone_generators(preset_bags, preset_generators, presets[index][3], presets[index + 1][3])
    preset_global = preset_zones[0] if preset_zones and INSTRUMENT not in preset_zones[0] else {}

    os.makedirs(os.path.join(out, "samples"), exist_ok=True)
    written = {}
    regions = []
    for pz in preset_zones:
        if INSTRUMENT not in pz:
            continue
        p = {**preset_global, **pz}
        i = p[INSTRUMENT]
        zones = zone_generators(instrument_bags, instrument_generators, instruments[i][1], instruments[i + 1][1])
        instrument_global = zones[0] if zones and SAMPLE_ID not in zones[0] else {}
        for iz in zones:
            if SAMPLE_ID not in iz:
                continue
            z = {**instrument_global, **iz}
            for g in ADDED:
                if g in p:
                    z[g] = signed(z.get(g, 0)) + signed(p[g])
            low_key, high_key = ranges(z.get(KEY_RANGE, 0x7F00))
            preset_low, preset_high = ranges(p.get(KEY_RANGE, 0x7F00))
            low_key, high_key = max(low_key, preset_low), min(high_key, preset_high)
            low_velocity, high_velocity = ranges(z.get(VELOCITY_RANGE, 0x7F00))
            preset_low, preset_high = ranges(p.get(VELOCITY_RANGE, 0x7F00))
            low_velocity, high_velocity = max(low_velocity, preset_low), min(high_velocity, preset_high)
            if low_key > high_key or low_velocity > high_velocity:
                continue
            name, start, end, loop_start, loop_end, rate, pitch, correction, _, _ = headers[z[SAMPLE_ID]]
            start += signed(z.get(START_OFFSET, 0)) + 32768 * signed(z.get(START_COARSE, 0))
            end += signed(z.get(END_OFFSET, 0)) + 32768 * signed(z.get(END_COARSE, 0))
            loop_start += signed(z.get(LOOP_START_OFFSET, 0)) + 32768 * signed(z.get(LOOP_START_COARSE, 0))
            loop_end += signed(z.get(LOOP_END_OFFSET, 0)) + 32768 * signed(z.get(LOOP_END_COARSE, 0))
            key = (start, end, rate)
            if key not in written:
                file = f"samples/{len(written):03d}.wav"
                with wave.open(os.path.join(out, file), "wb") as w:
                    w.setnchannels(1)
                    w.setsampwidth(2)
                    w.setframerate(rate)
                    w.writeframes(data[samples_at + 2 * start:samples_at + 2 * end])
                written[key] = file
            root = z.get(ROOT_KEY, 65535)
            root = root if root <= 127 else (pitch if pitch <= 127 else 60)
            cents = correction + signed(z.get(FINE_TUNE, 0))
            semitones = signed(z.get(COARSE_TUNE, 0)) + int(cents / 100)
            cents -= 100 * int(cents / 100)
            octaves = int(semitones / 12)
            semitones -= 12 * octaves
            looped = z.get(SAMPLE_MODES, 0) & 1 and start <= loop_start < loop_end <= end
            volume = 0.5 * 10.0 ** (-signed(z.get(ATTENUATION, 0)) / 200.0)
            label = escape(name.split(b"\0")[0].decode("latin-1"), {'"': "&quot;"})
            region = [f'  <region id="{len(regions) + 1}" name="{label}">',
                      f"    <filename>{written[key]}</filename>",
                      f"    <startKey>{low_key}</startKey><endKey>{high_key}</endKey><rootKey>{root}</rootKey>",
                      f"    <startVelocity>{max(low_velocity, 1)}</startVelocity>"
                      f"<endVelocity>{high_velocity}</endVelocity>",
                      f'    <tune octave="{octaves}" coarse="{semitones}" cent="{cents}"/>',
                      f"    <volume>{volume:.6f}</volume>"]
            if looped:
                region.append(f"    <loop><start>{loop_start - start}</start><end>{loop_end - start - 1}</end></loop>")
            region.append("  </region>")
            regions.append("\n".join(region))
    with open(os.path.join(out, "regions.xml"), "w") as document:
        document.write('<?xml version="1.0"?>\n<vst-xml>\n' + "\n".join(regions) + "\n</vst-xml>\n")
    print(len(regions))


if __name__ == "__main__":
    main()
