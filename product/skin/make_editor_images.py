# Draws the full editor's pictures (run from this folder; needs nothing but
# the Python standard library): the on-screen keyboard in the piano's ivory
# and ebony, as the editor's keyboard view reads it, at zoom 0.25, 0.5 and 1:
#   images/editor/keyboard400..402.png  an octave of keys from C, 280 x 100
#                                       at zoom 1
#   images/editor/keyboard403..405.png  the pressed white key's face
#   images/editor/keyboard406..408.png  the pressed black key
import struct
import zlib

# The black keys' left edges in an octave of 280 (zoom 1), 28 wide and
# 70 % of the keys' length.
BLACK_EDGES = (26, 66, 146, 186, 226)
BLACK_WIDTH = 28
IVORY_TOP, IVORY_BOTTOM = (250, 248, 240), (226, 222, 210)
EBONY_TOP, EBONY_BOTTOM = (24, 24, 26), (4, 4, 6)
PRESSED_WHITE = (214, 226, 240)
PRESSED_BLACK = (70, 70, 96)
KEY_GAP = (120, 118, 112)
KEY_LIP = (180, 176, 166)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def write_png(path, width, height, pixel):
    """An 8-bit RGBA PNG whose pixel (x, y) is the RGB triple pixel gives."""
    rows = b''.join(b'\x00' + b''.join(struct.pack('BBBB', *pixel(x, y), 255) for x in range(width))
                    for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(rows, 9)) +
                  chunk(b'IEND', b''))


def octave(width, height):
    unit = width / 280.0
    white = width // 7
    black_depth = int(height * 0.7)

    def pixel(x, y):
        if y < black_depth:
            for edge in BLACK_EDGES:
                left = int(edge * unit)
                if left <= x < int((edge + BLACK_WIDTH) * unit):
                    # A thin highlight down the ebony's left side.
                    if x == left + 1 and 1 < y < black_depth - 3:
                        return (110, 110, 120)
                    return mix(EBONY_TOP, EBONY_BOTTOM, y / black_depth)
        if white > 0 and x % white == white - 1:
            return KEY_GAP
        if y >= height - max(1, height // 30):
            return KEY_LIP
        return mix(IVORY_TOP, IVORY_BOTTOM, y / max(height - 1, 1))
    return pixel


for row, zoom in enumerate((0.25, 0.5, 1.0)):
    height = int(100 * zoom)
    write_png('images/editor/keyboard%d.png' % (400 + row), int(280 * zoom), height,
              octave(int(280 * zoom), height))
    write_png('images/editor/keyboard%d.png' % (403 + row), int(40 * zoom) - 1, height // 3,
              lambda x, y: PRESSED_WHITE)
    write_png('images/editor/keyboard%d.png' % (406 + row), int(28 * zoom), int(70 * zoom),
              lambda x, y: PRESSED_BLACK)
