# Writes the fixture skin's images (run from this folder): the progress bar,
# 100 x 20, its upper half the empty bar (grey) and its lower half the full
# bar (green), both darkening along x so that each column can be told apart;
# an 8 x 8 blue scroll bar frame; and the on-screen keyboard's pictures at
# zoom 0.25, 0.5 and 1: an octave of keys (280 x 100 at zoom 1), a pressed
# white key (light blue) and a pressed black key (dark blue).
import struct
import zlib


def png(path, width, height, pixel):
    raw = b''.join(b'\x00' + b''.join(struct.pack('BBBB', *pixel(x, y)) for x in range(width))
                   for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) +
                  chunk(b'IEND', b''))


png('images/progressbar.png', 100, 20,
    lambda x, y: (200 - x, 200 - x, 200 - x, 255) if y < 10 else (20, 255 - x, 40, 255))
png('images/scrollframe.png', 8, 8, lambda x, y: (40, 60, 200, 255))


def octave_pixel(width, height):
    unit = width / 280.0
    white = width // 7

    def pixel(x, y):
        if y < int(height * 0.7):
            for edge in (26, 66, 146, 186, 226):
                if int(edge * unit) <= x < int((edge + 28) * unit):
                    return (32, 32, 32, 255)
        if white > 0 and (x % white == white - 1 or y == height - 1):
            return (144, 144, 144, 255)
        return (248, 248, 240, 255)
    return pixel


for row, zoom in enumerate((0.25, 0.5, 1.0)):
    height = int(100 * zoom)
    png('images/keyboard%d.png' % (400 + row), int(280 * zoom), height, octave_pixel(int(280 * zoom), height))
    png('images/keyboard%d.png' % (403 + row), int(40 * zoom) - 1, height // 3, lambda x, y: (140, 200, 240, 255))
    png('images/keyboard%d.png' % (406 + row), int(28 * zoom), int(70 * zoom), lambda x, y: (30, 70, 144, 255))
