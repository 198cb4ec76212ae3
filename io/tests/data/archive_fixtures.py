#!/usr/bin/env python3
"""Writes the byte fixtures of the object archive tests (newarchive_*.bin,
simplearchive_*.bin) beside this script, straight from the stored layouts:
little-endian (swap flag 0), texts as an int32 length counting the terminator
followed by the bytes and the terminator. Run it again only when a layout or a
test class changes; the tests read the files and never run this script.

Test classes (defined in the tests): TArcPoint (x, y), TArcBase v3 (a),
TArcDerived v5 : TArcBase (a, b), TArcMore v2 : TArcDerived (a, b, c),
TArcFlaky (value, pad; its read takes only the value and fails for 13),
TArcUnlisted (an unregistered class: number, child object)."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def i32(v):
    return struct.pack('<i', v)


def u32(v):
    return struct.pack('<I', v)


def i16(v):
    return struct.pack('<h', v)


def text(s):
    b = s.encode('ascii') + b'\0'
    return i32(len(b)) + b


def base_entry(name, version):
    return i32(-2) + text(name) + i16(version)


def class_entry(name, version):
    return i32(-1) + text(name) + i16(version)


def later(position):
    return u32(0x80000000 | position)


class Writer:
    def __init__(self):
        self.b = b''

    def pos(self):
        return len(self.b)

    def add(self, data):
        self.b += data
        return self


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


# ----- class-tagged archive --------------------------------------------------

# P = TArcPoint(7, 9) twice (shared), Q = TArcPoint(1, 2), then a plain CmObject.
w = Writer()
assert w.pos() == 0
w.add(base_entry('CmObject', 0))
point_entry = w.pos()                       # 19
w.add(class_entry('TArcPoint', 0))
p_size = w.pos()                            # 39
w.add(i32(8) + i32(7) + i32(9))
w.add(i32(p_size))                          # back-reference to P
w.add(later(point_entry) + i32(8) + i32(1) + i32(2))
w.add(later(0) + i32(0))                    # CmObject: exactly 0x80000000
assert (point_entry, p_size) == (19, 39)
write('newarchive_shared.bin', w.b)

# TArcBase(4), then TArcMore(1, 2, 3): only TArcDerived is new among its bases.
w = Writer()
w.add(base_entry('CmObject', 0))
w.add(class_entry('TArcBase', 3))
w.add(i32(4) + i32(4))
w.add(base_entry('TArcDerived', 5))
w.add(class_entry('TArcMore', 2))
w.add(i32(12) + i32(1) + i32(2) + i32(3))
write('newarchive_bases.bin', w.b)

# TArcUnlisted(5, child TArcPoint(3, 4)), TArcPoint(8, 9) naming the class
# entry inside the skipped record, TArcUnlisted(6, null), TArcPoint(5, 5).
w = Writer()
w.add(base_entry('CmObject', 0))
unlisted_entry = w.pos()
w.add(class_entry('TArcUnlisted', 0))
size_at = w.pos()
inner = Writer()
inner.add(i32(5))
inner_entry = size_at + 4 + inner.pos()
inner.add(class_entry('TArcPoint', 0) + i32(8) + i32(3) + i32(4))
w.add(i32(len(inner.b)) + inner.b)
w.add(later(inner_entry) + i32(8) + i32(8) + i32(9))
w.add(later(unlisted_entry) + i32(8) + i32(6) + i32(0))
w.add(later(inner_entry) + i32(8) + i32(5) + i32(5))
write('newarchive_skip.bin', w.b)

# TArcFlaky(13, pad) shared: its read fails; then a back-reference to it; then
# TArcPoint(2, 3).
w = Writer()
w.add(base_entry('CmObject', 0))
w.add(class_entry('TArcFlaky', 0))
flaky_size = w.pos()
w.add(i32(8) + i32(13) + u32(0x55555555))
w.add(i32(flaky_size))
w.add(class_entry('TArcPoint', 0) + i32(8) + i32(2) + i32(3))
write('newarchive_failedread.bin', w.b)

# Hostile inputs: each must end in an error code, without a crash or a hang.
head = base_entry('CmObject', 0)
hostile = {
    'size_negative': head + class_entry('TArcPoint', 0) + i32(-8) + i32(1) + i32(2),
    'size_past_end': head + class_entry('TArcPoint', 0) + i32(100) + i32(1) + i32(2),
    'class_self_reference': later(0) + i32(0),
    'class_forward_reference': head + later(200) + i32(0) + b'\0' * 200,
    'name_length_huge': i32(-1) + i32(2000000000) + b'TArcPoint\0',
    'base_name_length_huge': i32(-2) + i32(2000000000) + b'CmObject\0\0',
    'truncated_tag': b'\xff\xff',
    'truncated_version': i32(-1) + text('TArcPoint') + b'\0',
    # A registered class without a create function.
    'no_create_function': head + class_entry('FStream', 0) + i32(0),
}
# A reference into a skipped record that is itself a reference.
w = Writer()
w.add(head)
w.add(class_entry('TArcUnlisted', 0))
w.add(i32(8))
nested = w.pos()
w.add(later(nested) + i32(0))
w.add(later(nested) + i32(0))
hostile['class_reference_to_reference'] = w.b
for key, data in hostile.items():
    write('newarchive_hostile_%s.bin' % key, data)

# ----- simple archive ----------------------------------------------------------

# A = TArcPoint(7, 9) shared, A again, B = TArcPoint(1, 2): the class is
# number 1, A number 2, B number 3.
write('simplearchive_shared.bin',
      class_entry('TArcPoint', 0) + i32(7) + i32(9) + i32(2) + later(1) + i32(1) + i32(2))

simple_hostile = {
    # TArcPoint A (number 2), then a class tag naming A.
    'class_tag_names_object': class_entry('TArcPoint', 0) + i32(7) + i32(9) + later(2) + i32(1) + i32(2),
    # TArcPoint A, then object number 1, which is the class.
    'number_names_class': class_entry('TArcPoint', 0) + i32(7) + i32(9) + i32(1),
    # Number 5 before anything was read.
    'number_beyond_entries': i32(5),
    'class_tag_zero': later(0) + i32(7) + i32(9),
    'unknown_class': class_entry('TArcNowhere', 0) + i32(1),
    # TArcFlaky(13) whose read fails; then its number 2.
    'failed_object_number': class_entry('TArcFlaky', 0) + i32(13) + i32(2),
    'name_length_huge': i32(-1) + i32(2000000000) + b'TArcPoint\0',
    'truncated_version': i32(-1) + text('TArcPoint') + b'\0',
    'no_create_function': class_entry('FStream', 0) + i32(0),
}
for key, data in simple_hostile.items():
    write('simplearchive_hostile_%s.bin' % key, data)

# ----- containers' archive form --------------------------------------------------

def fstring(s):
    """FString's stream form: the length counting the terminator, the bytes,
    the terminator (0 alone for an empty text)."""
    return text(s) if s else i32(0)


# An owning CmArray with growth step 0 holding CmString "ab" and "cd".
w = Writer()
w.add(base_entry('CmContainer', 0))
w.add(base_entry('CmObject', 0))
w.add(class_entry('CmArray', 0))
array_size_at = w.pos()
body = Writer()
body.add(i32(0) + i16(1) + i32(2))
string_entry = array_size_at + 4 + body.pos()
body.add(class_entry('CmString', 0) + i32(7) + fstring('ab'))
body.add(later(string_entry) + i32(7) + fstring('cd'))
w.add(i32(len(body.b)) + body.b)
write('newarchive_array.bin', w.b)

# The same array in the simple archive: CmArray is number 1, the array 2,
# CmString 3, "ab" 4, "cd" 5.
write('simplearchive_array.bin',
      class_entry('CmArray', 0) + i32(0) + i16(1) + i32(2)
      + class_entry('CmString', 0) + fstring('ab')
      + later(3) + fstring('cd'))
