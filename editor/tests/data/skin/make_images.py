# Writes the fixture skin's images (run from this folder): the progress bar,
# 100 x 20, its upper half the empty bar (grey) and its lower half the full
# bar (green), both darkening along x so that each column can be told apart;
# and an 8 x 8 blue scroll bar frame.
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
