#!/usr/bin/env python3
"""Writes usertuning_zero.txt: the user tuning export of a table of 128 zero
cents, built line by line from the format's own description."""
import os

lines = ["static double userTuningTab[128] =", "{ // C   C#  D   D#  E   F   F#  G   G#  A   A#  B"]
for octave in range(10):
    lines.append("0, " * 12 + "\t// C%d-B%d" % (octave - 2, octave - 2))
lines.append(", ".join(["0"] * 8))
lines.append("};")
text = "\r".join(lines)
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "usertuning_zero.txt"), "wb") as out:
    out.write(text.encode("ascii"))
