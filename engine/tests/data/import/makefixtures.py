#!/usr/bin/env python3
# Writes the binary fixtures of the import tests with the struct module:
#   slices16.rx2, slices200.rex  AIFF-C loops (mono, 16-bit) whose "APPL"
#                                "REX " chunk lists 16 and 200 slices; slice k
#                                starts at frame 100 k and is 100 - k frames long
#   wave.rx2                     a WAVE file named like a REX loop
#   groove.zgr                   Zero-X: 3 positions, an empty "Names", a
#                                Windows "Wav Path" naming beat.wav, no extras
#   extras.zgr                   Zero-X with names, "Peaks", "Wav Path" and
#                                "Extras 1" holding base key 48
#   header50.zgr, othertext.zgr, mask0.zgr, maskzero.zgr
#                                refused headers: length 50, other text, a
#                                mask S of 0, a non-zero word after the mask
#   hugecount.zgr                a position count of 2^30
#   longname.zgr                 a name length beyond the end of the file
#   negativecount.zgr            a names count of -1
# Run it from this folder: python3 makefixtures.py
import struct

FRAMES = 20000


def aiff_extended(rate):
    # 44100 Hz as an 80-bit IEEE extended float.
    assert rate == 44100
    return bytes([0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0])


def chunk(tag, body):
    pad = b'\0' if len(body) % 2 else b''
    return tag + struct.pack('>I', len(body)) + body + pad


def rex_loop(slices):
    comm = struct.pack('>hIh', 1, FRAMES, 16) + aiff_extended(44100) + b'NONE' + b'\x0enot compressed\0'
    samples = b''.join(struct.pack('>h', (i * 7) % 30000) for i in range(FRAMES))
    ssnd = struct.pack('>II', 0, 0) + samples
    rex = b'REX ' + struct.pack('>Ih', 0xD1D1D1DA, 1) + b'\0' * 4 + struct.pack('>Hi', len(slices), 120000)
    rex += b'\0' * 1000
    rex += b''.join(struct.pack('>iii', start, length, 0) for start, length in slices)
    body = b'AIFC' + chunk(b'FVER', struct.pack('>I', 0xA2805140)) + chunk(b'COMM', comm)
    body += chunk(b'APPL', rex) + chunk(b'SSND', ssnd)
    return b'FORM' + struct.pack('>I', len(body)) + body


def wave():
    samples = b''.join(struct.pack('<h', i % 1000) for i in range(1000))
    fmt = struct.pack('<HHIIHH', 1, 1, 44100, 88200, 2, 16)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(samples)) + samples
    return b'RIFF' + struct.pack('<I', len(body)) + body


def zstring(text):
    data = text.encode('latin-1')
    return struct.pack('<i', len(data)) + data


def zero_x(positions, names, mask=0x1234, zero=0, header_length=51, header_text=b'Zero-X Grid',
           wav_path=None, peaks=None, extras=None, names_count=None, position_count=None):
    header = bytearray(51)
    header[0:len(header_text)] = header_text
    header[43:47] = struct.pack('<I', mask)
    header[47:51] = struct.pack('<i', zero)
    data = struct.pack('<i', header_length) + bytes(header)
    masked = (mask * mask) & 0xFFFFFFFF
    count = len(positions) if position_count is None else position_count
    data += b'Positions' + struct.pack('<i', count)
    data += b''.join(struct.pack('<I', p ^ masked) for p in positions)
    data += b'Names' + struct.pack('<i', len(names) if names_count is None else names_count)
    data += b''.join(names)
    if peaks is not None:
        data += b'Peaks' + struct.pack('<i', len(peaks)) + b''.join(struct.pack('<f', p) for p in peaks)
    if wav_path is not None:
        data += b'Wav Path' + zstring(wav_path)
    if extras is not None:
        data += b'Extras 1' + struct.pack('<i', 44) + struct.pack('<i', extras) + b'\0' * 40
    return data


def write(name, data):
    with open(name, 'wb') as out:
        out.write(data)


write('slices16.rx2', rex_loop([(100 * k, 100 - k) for k in range(16)]))
write('slices200.rex', rex_loop([(100 * k, 100 - k % 100) for k in range(200)]))
write('wave.rx2', wave())
write('groove.zgr', zero_x([1000, 5000, 9000], [], wav_path='C:\\Loops\\beat.wav'))
write('extras.zgr', zero_x([0, 2000], [zstring('Kick'), zstring('Snare')], peaks=[0.5, 0.25, 1.0],
                           wav_path='/nowhere/loops/beat.wav', extras=48))
write('header50.zgr', zero_x([1000], [], header_length=50))
write('othertext.zgr', zero_x([1000], [], header_text=b'Zero-Y Grid'))
write('mask0.zgr', zero_x([1000], [], mask=0))
write('maskzero.zgr', zero_x([1000], [], zero=7))
write('hugecount.zgr', zero_x([1000, 2000], [], position_count=1 << 30))
write('longname.zgr', zero_x([1000, 2000], [struct.pack('<i', 1 << 20) + b'abc']))
write('negativecount.zgr', zero_x([1000, 2000], [], names_count=-1))
