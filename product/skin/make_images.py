# Draws the piano skin's pictures (run from this folder; needs nothing but
# the Python standard library):
#   images/background.png  660 x 320, the black lacquer panel with its gold
#                          lines, the three control sections and the key bed
#   images/keys.png        the 88 keys from A0, 608 x 66, and below them
#                          (offset 0,66) the same keys pressed down
#   images/cover.png       the key cover of the first model, 8 frames of
#                          608 x 80 stacked: frame 0 open, frame 7 closed
#   images/cover2.png      the same cover in walnut for the second model
#   images/section.png     160 x 168, the frame of one page inside the window
#   images/panel.png       320 x 200, the ground of a pop-up panel: the
#                          section's dark ground inside the panel's gold lines
import struct
import zlib

WIDTH, HEIGHT = 660, 320
OCTAVE = 81.6
WHITE = OCTAVE / 7.0
BLACK_WIDTH = 7
BLACK_DEPTH = 39
KEY_HEIGHT = 66
KEY_COUNT = 88
# The black keys' x offsets from A inside an octave (as the keyboard view
# places them), by semitone.
KEY_OFFSETS = (0, 9, 12, 23, 31, 35, 44, 47, 58, 66, 70, 78)
BLACK = (False, True, False, False, True, False, True, False, False, True, False, True)
KEYS_WIDTH = 608
COVER_HEIGHT = 80
COVER_FRAMES = 8
# The sound section of the panel (left, top, right, bottom); the pages to
# its right bring their own frames (section.png).
SECTIONS = ((12, 40, 318, 208),)
SECTION_SIZE = (160, 168)
PANEL_SIZE = (320, 200)


def png_chunk(kind, data):
    """One PNG chunk: length, kind, data and the CRC over kind and data."""
    crc = zlib.crc32(kind + data) & 0xffffffff
    return b''.join((struct.pack('>I', len(data)), kind, data, struct.pack('>I', crc)))


def write_png(path, width, height, rows):
    """An 8-bit RGBA PNG of the rows (each width x 4 bytes), no filtering."""
    pixels = zlib.compress(b''.join(b'\x00' + bytes(row) for row in rows), 9)
    chunks = [png_chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)),
              png_chunk(b'IDAT', pixels), png_chunk(b'IEND', b'')]
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n')
        out.write(b''.join(chunks))


class Canvas:
    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.rows = [bytearray(bytes(colour) * width) for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][4 * x:4 * x + 4] = bytes(colour)

    def fill(self, left, top, right, bottom, colour):
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                self.put(x, y, colour)

    def frame(self, left, top, right, bottom, colour):
        for x in range(left, right):
            self.put(x, top, colour)
            self.put(x, bottom - 1, colour)
        for y in range(top, bottom):
            self.put(left, y, colour)
            self.put(right - 1, y, colour)

    def save(self, path):
        write_png(path, self.width, self.height, self.rows)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


GOLD = (196, 160, 84, 255)
DARK_GOLD = (120, 96, 48, 255)


def draw_section(canvas, left, top, right, bottom):
    for y in range(top, bottom):
        canvas.fill(left, y, right, y + 1, mix((34, 34, 40, 255), (22, 22, 26, 255), (y - top) / (bottom - top)))
    canvas.frame(left, top, right, bottom, DARK_GOLD)
    canvas.fill(left + 1, top + 1, right - 1, top + 2, (90, 80, 60, 255))


def section():
    canvas = Canvas(*SECTION_SIZE)
    draw_section(canvas, 0, 0, SECTION_SIZE[0], SECTION_SIZE[1])
    return canvas


def panel():
    canvas = Canvas(*PANEL_SIZE)
    draw_section(canvas, 0, 0, PANEL_SIZE[0], PANEL_SIZE[1])
    canvas.frame(3, 3, PANEL_SIZE[0] - 3, PANEL_SIZE[1] - 3, GOLD)
    return canvas


def background():
    canvas = Canvas(WIDTH, HEIGHT)
    for y in range(HEIGHT):
        colour = mix((38, 38, 44, 255), (10, 10, 12, 255), y / (HEIGHT - 1))
        canvas.fill(0, y, WIDTH, y + 1, colour)
    # A soft gloss across the top of the lacquer.
    for y in range(4, 36):
        shade = mix((70, 70, 78, 255), (30, 30, 34, 255), (y - 4) / 32.0)
        canvas.fill(6, y, WIDTH - 6, y + 1, shade)
    canvas.frame(3, 3, WIDTH - 3, HEIGHT - 3, GOLD)
    canvas.frame(5, 5, WIDTH - 5, HEIGHT - 5, DARK_GOLD)
    for left, top, right, bottom in SECTIONS:
        draw_section(canvas, left, top, right, bottom)
    # The key bed: black felt with the red felt strip above the keys and
    # the walnut key slip below them.
    canvas.fill(20, 214, WIDTH - 20, 302, (8, 8, 8, 255))
    canvas.fill(26, 224, 634, 228, (140, 20, 34, 255))
    for y in range(298, 310):
        canvas.fill(20, y, WIDTH - 20, y + 1, mix((92, 52, 30, 255), (50, 26, 14, 255), (y - 298) / 12.0))
    canvas.fill(20, 298, WIDTH - 20, 299, GOLD)
    return canvas


def key_x(index):
    octave, semitone = divmod(index, 12)
    return octave * OCTAVE + KEY_OFFSETS[semitone]


def draw_keys(canvas, top, pressed):
    white_top = mix((250, 248, 240, 255), (214, 226, 240, 255), 1.0 if pressed else 0.0)
    white_bottom = mix((226, 222, 210, 255), (170, 190, 216, 255), 1.0 if pressed else 0.0)
    whites = [i for i in range(KEY_COUNT) if not BLACK[i % 12]]
    for number, index in enumerate(whites):
        left = int(round(number * WHITE))
        right = int(round((number + 1) * WHITE))
        for y in range(KEY_HEIGHT):
            colour = mix(white_top, white_bottom, y / (KEY_HEIGHT - 1))
            canvas.fill(left, top + y, right - 1, top + y + 1, colour)
        canvas.fill(right - 1, top, right, top + KEY_HEIGHT, (120, 118, 112, 255))
        canvas.fill(left, top + KEY_HEIGHT - 3, right - 1, top + KEY_HEIGHT, (180, 176, 166, 255))
    for index in range(KEY_COUNT):
        if not BLACK[index % 12]:
            continue
        left = int(round(key_x(index)))
        face = (70, 70, 96, 255) if pressed else (24, 24, 26, 255)
        for y in range(BLACK_DEPTH):
            colour = mix(face, (4, 4, 6, 255), y / BLACK_DEPTH)
            canvas.fill(left, top + y, left + BLACK_WIDTH, top + y + 1, colour)
        canvas.fill(left + 1, top + 2, left + 2, top + BLACK_DEPTH - 6, (110, 110, 120, 255))


def keys():
    canvas = Canvas(KEYS_WIDTH, 2 * KEY_HEIGHT, (8, 8, 8, 255))
    draw_keys(canvas, 0, False)
    draw_keys(canvas, KEY_HEIGHT, True)
    return canvas


def cover(body, edge):
    canvas = Canvas(KEYS_WIDTH, COVER_HEIGHT * COVER_FRAMES)
    for frame in range(COVER_FRAMES):
        top = frame * COVER_HEIGHT
        # The cover slides down from its rest behind the felt; the open
        # cover shows only its front edge.
        closed = 6 + (COVER_HEIGHT - 6) * frame // (COVER_FRAMES - 1)
        for y in range(closed):
            shade = mix(body, (body[0] // 3, body[1] // 3, body[2] // 3, 255), y / max(closed - 1, 1))
            canvas.fill(0, top + y, KEYS_WIDTH, top + y + 1, shade)
        canvas.fill(0, top + closed - 3, KEYS_WIDTH, top + closed - 1, edge)
        canvas.fill(0, top + closed - 1, KEYS_WIDTH, top + closed, (0, 0, 0, 255))
        if frame == COVER_FRAMES - 1:
            # The maker's inlay on the closed cover.
            canvas.frame(KEYS_WIDTH // 2 - 60, top + 30, KEYS_WIDTH // 2 + 60, top + 46, edge)
            canvas.fill(KEYS_WIDTH // 2 - 50, top + 37, KEYS_WIDTH // 2 + 50, top + 39, edge)
    return canvas


if __name__ == '__main__':
    background().save('images/background.png')
    keys().save('images/keys.png')
    cover((44, 44, 50, 255), GOLD).save('images/cover.png')
    cover((96, 56, 32, 255), (222, 190, 120, 255)).save('images/cover2.png')
    section().save('images/section.png')
    panel().save('images/panel.png')
