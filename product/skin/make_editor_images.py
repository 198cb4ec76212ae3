# Draws the full editor's pictures (run from this folder; needs nothing but
# the Python standard library and the piano's make_images.py beside it): the
# on-screen keyboard in the piano's ivory and ebony, as the editor's keyboard
# view reads it, at zoom 0.25, 0.5 and 1:
#   images/editor/keyboard400..402.png  an octave of keys from C, 280 x 100
#                                       at zoom 1
#   images/editor/keyboard403..405.png  the pressed white key's face
#   images/editor/keyboard406..408.png  the pressed black key
from make_images import Canvas, mix

# The black keys' left edges in an octave of 280 (zoom 1), 28 wide and
# 55 % of the keys' length: the octave labels the editor writes near the
# white keys' lower end stay clear of them.
BLACK_EDGES = (26, 66, 146, 186, 226)
BLACK_WIDTH = 28
BLACK_DEPTH = 0.55
IVORY_TOP, IVORY_BOTTOM = (250, 248, 240, 255), (226, 222, 210, 255)
EBONY_TOP, EBONY_BOTTOM = (24, 24, 26, 255), (4, 4, 6, 255)
EBONY_GLOSS = (110, 110, 120, 255)
PRESSED_WHITE = (214, 226, 240, 255)
PRESSED_BLACK = (70, 70, 96, 255)
KEY_GAP = (120, 118, 112, 255)
KEY_LIP = (180, 176, 166, 255)


def octave(zoom):
    width, height = int(280 * zoom), int(100 * zoom)
    canvas = Canvas(width, height)
    white = width // 7
    for y in range(height):
        canvas.fill(0, y, width, y + 1, mix(IVORY_TOP, IVORY_BOTTOM, y / max(height - 1, 1)))
    canvas.fill(0, height - max(1, height // 30), width, height, KEY_LIP)
    for x in range(white - 1, width, white):
        canvas.fill(x, 0, x + 1, height, KEY_GAP)
    depth = int(height * BLACK_DEPTH)
    for edge in BLACK_EDGES:
        left, right = int(edge * zoom), int((edge + BLACK_WIDTH) * zoom)
        for y in range(depth):
            canvas.fill(left, y, right, y + 1, mix(EBONY_TOP, EBONY_BOTTOM, y / depth))
        # A thin highlight down the ebony's left side.
        canvas.fill(left + 1, 2, left + 2, depth - 3, EBONY_GLOSS)
    return canvas


def plain(width, height, colour):
    canvas = Canvas(width, height)
    canvas.fill(0, 0, width, height, colour)
    return canvas


if __name__ == '__main__':
    for row, zoom in enumerate((0.25, 0.5, 1.0)):
        octave(zoom).save('images/editor/keyboard%d.png' % (400 + row))
        plain(int(40 * zoom) - 1, int(100 * zoom) // 3, PRESSED_WHITE).save('images/editor/keyboard%d.png' % (403 + row))
        plain(int(28 * zoom), int(100 * zoom * BLACK_DEPTH), PRESSED_BLACK).save('images/editor/keyboard%d.png' % (406 + row))
