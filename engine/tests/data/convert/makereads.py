#!/usr/bin/env python3
# Writes reads.txt: for every read of the sample converter, source bytes and
# the floats a decode with the struct module gives for them (times the
# gains, rounded to single precision as the converter does). One case per
# line: name shift gainLeft gainRight source-hex expected-bits...; stereo
# cases list the left values, then the right ones.
import struct

def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]

def bits(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]

INTEGER_SOURCE = bytes([0x00, 0x80, 0x7F, 0xFF, 0x01, 0x81, 0x40, 0xC0, 0x12, 0x34, 0x56, 0x78,
                        0x9A, 0xBC, 0xDE, 0xF0, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x55, 0xAA])
FLOATS = [0.0, -1.0, 0.5, 1.5, -0.123456789, 3.0e-5]

def decode_int(data, width, order, signed, shift):
    values = []
    for i in range(0, len(data), width):
        chunk = data[i:i + width]
        u = int.from_bytes(chunk, order)
        if width == 1 and not signed:
            values.append((u - 128) / 128.0)
        elif width == 4:
            v = (u << shift) & 0xFFFFFFFF
            v = v - (1 << 32) if v & 0x80000000 else v
            values.append(f32(v / 2.0 ** 31))
        else:
            v = u - (1 << (8 * width)) if u & (1 << (8 * width - 1)) else u
            values.append(v / 2.0 ** (8 * width - 1))
    return values

def decode_float(data, order):
    fmt = '<f' if order == 'little' else '>f'
    return [struct.unpack(fmt, data[i:i + 4])[0] for i in range(0, len(data), 4)]

def cases():
    formats = [('Int8', 1, 'little', True), ('UInt8', 1, 'little', False),
               ('Int16LE', 2, 'little', True), ('Int16BE', 2, 'big', True),
               ('Int24LE', 3, 'little', True), ('Int24BE', 3, 'big', True),
               ('Int32LE', 4, 'little', True), ('Int32BE', 4, 'big', True),
               ('Float32LE', 4, 'little', None), ('Float32BE', 4, 'big', None)]
    for name, width, order, signed in formats:
        if signed is None:
            fmt = '<f' if order == 'little' else '>f'
            source = b''.join(struct.pack(fmt, x) for x in FLOATS)
        else:
            source = INTEGER_SOURCE
        shifts = [0, 8, 31] if name.startswith('Int32') else [0]
        for shift in shifts:
            if signed is None:
                values = decode_float(source, order)
            else:
                values = decode_int(source, width, order, signed, shift)
            for gains in [(1.0, 1.0), (0.75, -0.5)]:
                mono = [f32(v * gains[0]) for v in values]
                yield 'read' + name, shift, gains, source, mono
                left = [f32(v * gains[0]) for v in values[0::2]]
                right = [f32(v * gains[1]) for v in values[1::2]]
                yield 'read' + name + 'Stereo', shift, gains, source, left + right

with open('reads.txt', 'w') as out:
    for name, shift, gains, source, expected in cases():
        out.write('%s %d %r %r %s %s\n' % (name, shift, gains[0], gains[1], source.hex(),
                                          ' '.join('%08x' % bits(x) for x in expected)))
