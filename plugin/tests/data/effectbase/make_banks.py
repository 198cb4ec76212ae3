#!/usr/bin/env python3
"""Writes the VST 2 bank files (fxb, big-endian) that the effect base's
tests load. The test effect has the id 'OrTE', plug-in version 7, two
programs and three parameters. Run from anywhere; the files land beside
this script."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
EFFECT_ID = b"OrTE"
EFFECT_VERSION = 7


def program(values, name=b"Prog", effect_id=EFFECT_ID, count=None):
    """One 'FxCk' program block; count overrides the stored value count."""
    body = b"FxCk" + struct.pack(">i", 1) + effect_id + struct.pack(">ii", EFFECT_VERSION,
                                                                     len(values) if count is None else count)
    body += name.ljust(28, b"\0")
    body += b"".join(struct.pack(">f", v) for v in values)
    return b"CcnK" + struct.pack(">i", len(body)) + body


def bank(programs, effect_id=EFFECT_ID, version=EFFECT_VERSION, count=None):
    """An 'FxBk' bank of program blocks; count overrides the program count."""
    body = b"FxBk" + struct.pack(">i", 2) + effect_id + struct.pack(">ii", version,
                                                                    len(programs) if count is None else count)
    body += bytes(128) + b"".join(programs)
    return b"CcnK" + struct.pack(">i", len(body)) + body


def chunk_bank(data, declared=None):
    """An 'FBCh' bank carrying one opaque chunk; declared overrides its size."""
    body = b"FBCh" + struct.pack(">i", 2) + EFFECT_ID + struct.pack(">ii", EFFECT_VERSION, 2)
    body += bytes(128) + struct.pack(">i", len(data) if declared is None else declared) + data
    return b"CcnK" + struct.pack(">i", len(body)) + body


GOOD = [program([0.125, 0.25, 0.375], b"First"), program([0.5, 0.625, 0.75], b"Second")]

FILES = {
    "good.fxb": bank(GOOD),
    # Each program carries two values more than the effect has.
    "extravalues.fxb": bank([program([0.1, 0.2, 0.3, 0.9, 0.9]), program([0.4, 0.5, 0.6, 0.8, 0.8])]),
    # The first program sets two values, the second one.
    "fewervalues.fxb": bank([program([0.1, 0.2]), program([0.4])]),
    "wrongid.fxb": bank(GOOD, effect_id=b"Nope"),
    "wrongversion.fxb": bank(GOOD, version=8),
    "wrongcount.fxb": bank(GOOD + [program([0.0, 0.0, 0.0])], count=3),
    # Cut inside the second program's values.
    "truncated.fxb": bank(GOOD)[:-6],
    # The second program claims more values than its byte size holds.
    "valuecount.fxb": bank([GOOD[0], program([0.5, 0.625, 0.75], count=1000)]),
    # The second program belongs to another plug-in.
    "programid.fxb": bank([GOOD[0], program([0.5, 0.625, 0.75], effect_id=b"Nope")]),
    "chunk.fxb": chunk_bank(b"opaque\0state\x01\x02\x03"),
    # The chunk claims far more bytes than the file holds.
    "chunktoolarge.fxb": chunk_bank(b"tiny", declared=0x7FFFFFF0),
}

if __name__ == "__main__":
    for name, data in FILES.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(data)
