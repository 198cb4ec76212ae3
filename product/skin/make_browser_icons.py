# Draws the browser's node icons (run from this folder; needs nothing but
# the Python standard library and make_images.py beside it), 16 x 16 each:
#   images/browser/folderIcon1..5.png  a program inside a bank at depth 1..4,
#                                      and deeper or loose (5): a gold folder
#                                      with as many marks as the depth
#   images/browser/fxp.png             a program file: a page with a key
#   images/browser/fxb.png             a bank file: three pages stacked
#   images/browser/sample.png          a sample: a wave on a dark plate
from make_images import Canvas, GOLD, DARK_GOLD

SIZE = 16
PAGE = (236, 230, 214, 255)
PAGE_EDGE = (120, 112, 96, 255)
INK = (40, 40, 48, 255)
WAVE = (120, 200, 236, 255)
PLATE = (28, 34, 44, 255)


def folder(marks):
    canvas = Canvas(SIZE, SIZE)
    canvas.fill(1, 3, 7, 5, DARK_GOLD)
    canvas.fill(1, 5, 15, 14, GOLD)
    canvas.frame(1, 5, 15, 14, DARK_GOLD)
    for k in range(marks):
        canvas.fill(3 + 2 * k, 9, 4 + 2 * k, 11, INK)
    return canvas


def page(canvas, left, top):
    canvas.fill(left, top, left + 10, top + 13, PAGE)
    canvas.frame(left, top, left + 10, top + 13, PAGE_EDGE)


def program():
    canvas = Canvas(SIZE, SIZE)
    page(canvas, 3, 1)
    # A key: two white keys and a black one.
    canvas.frame(5, 6, 11, 12, INK)
    canvas.fill(8, 6, 9, 12, INK)
    canvas.fill(7, 6, 10, 9, INK)
    return canvas


def bank():
    canvas = Canvas(SIZE, SIZE)
    for k in range(3):
        page(canvas, 1 + 2 * k, 1 + k)
    canvas.fill(7, 8, 11, 9, INK)
    canvas.fill(7, 10, 11, 11, INK)
    return canvas


def sample():
    canvas = Canvas(SIZE, SIZE)
    canvas.fill(1, 2, 15, 14, PLATE)
    heights = (1, 3, 5, 2, 6, 4, 1, 5, 3, 2, 4, 1)
    for x, h in enumerate(heights):
        canvas.fill(2 + x, 8 - h, 3 + x, 8 + h, WAVE)
    return canvas


if __name__ == '__main__':
    for depth in range(1, 6):
        folder(depth).save('images/browser/folderIcon%d.png' % depth)
    program().save('images/browser/fxp.png')
    bank().save('images/browser/fxb.png')
    sample().save('images/browser/sample.png')
