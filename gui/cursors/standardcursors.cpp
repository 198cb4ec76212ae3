/*
 * Turns character drawings built into the program into the one-bit image and mask records the
 * cursor classes use. A drawing's position in the table is its standard id, so the order has to
 * match the name table in ucursor.cpp and the id constants of UCursor. The first look-up converts
 * the whole table and keeps the result; later ones only check the id and return a pointer into it.
 * UCursor's standard constructor copies the record it gets, so cursors do not depend on the table
 * afterwards.
 */
#include "gui/cursors/standardcursors.h"

#include "gui/cursors/ucursor.h"

namespace
{

// One cursor as drawn: 'X' black, '.' white, ' ' transparent; the hot spot
// as (horizontal, vertical).
struct Drawing
{
    // Top row first, leftmost pixel first. Each string must have 16 characters: convert reads
    // columns 0 to 15 without looking at the length, and a shorter string still compiles. A
    // character other than 'X' and '.' counts as transparent, so a mistyped one leaves a hole in
    // the cursor.
    const char* rows[16];
    // Column of the hot spot, counted from 0 at the left. The table's initialisers are positional,
    // so it comes before the row: the pencil's 1 and 14 mean column 1 of row 14, its tip at the
    // lower left; swapped, they would hit a transparent pixel at the upper right.
    int16_t hotH;
    int16_t hotV;
};

// In standard id order.
const Drawing kDrawings[UCursor::kStandardCount] = {
    // "arrow", hot spot (1, 1)
    {{
         "..              ",
         ".X.             ",
         ".XX.            ",
         ".XXX.           ",
         ".XXXX.          ",
         ".XXXXX.         ",
         ".XXXXXX.        ",
         ".XXXXXXX.       ",
         ".XXXXXXXX.      ",
         ".XXXXX.....     ",
         ".XX.XX.         ",
         ".X. .XX.        ",
         "..  .XX.        ",
         "     .XX.       ",
         "     .XX.       ",
         "      ..        ",
     },
     1,
     1},
    // "thin-cross", hot spot (7, 7)
    {{
         "       X        ",
         "       X        ",
         "       X        ",
         "       X        ",
         "       X        ",
         "       X        ",
         "       X        ",
         "XXXXXXXXXXXXXXX ",
         "       X        ",
         "       X        ",
         "       X        ",
         "       X        ",
         "       X        ",
         "       X        ",
         "       X        ",
         "                ",
     },
     7,
     7},
    // "beam", hot spot (7, 8)
    {{
         "    .......     ",
         "    .XX.XX.     ",
         "    ...X...     ",
         "      .X.       ",
         "      .X.       ",
         "      .X.       ",
         "     ..X..      ",
         "     .XXX.      ",
         "     ..X..      ",
         "      .X.       ",
         "      .X.       ",
         "      .X.       ",
         "      .X.       ",
         "    ...X...     ",
         "    .XX.XX.     ",
         "    .......     ",
     },
     7,
     8},
    // "cross", hot spot (7, 7)
    {{
         "     ....       ",
         "     .XX.       ",
         "     .XX.       ",
         "     .XX.       ",
         "     .XX.       ",
         "......XX....... ",
         ".XXXXXXXXXXXXX. ",
         ".XXXXXXXXXXXXX. ",
         "......XX....... ",
         "     .XX.       ",
         "     .XX.       ",
         "     .XX.       ",
         "     .XX.       ",
         "     .XX.       ",
         "     ....       ",
         "                ",
     },
     7,
     7},
    // "pointhand", hot spot (5, 1)
    {{
         "    ....        ",
         "    .XX.        ",
         "    .XX.        ",
         "    .XX.        ",
         "    .XX.        ",
         "    .XX......   ",
         "    .XXXXXXX.   ",
         "  ...XXX.X.X.   ",
         "  .XXX.X.X.X.   ",
         "  .X.X.....X.   ",
         "  ..XX.   .X.   ",
         "   ..X.   .X.   ",
         "    .X.....X.   ",
         "    .XXXXXXX.   ",
         "    .........   ",
         "                ",
     },
     5,
     1},
    // "movehand", hot spot (8, 8)
    {{
         "                ",
         "   ..........   ",
         "   .XXXXXXXX.   ",
         "   .XXXXXXXX.   ",
         "   .XXXXXXXX.   ",
         " ...XXXXXXXX.   ",
         " .X.XXXXXXXX.   ",
         " ..XXXXXXXXX..  ",
         "  .XXXXXXXXXX.  ",
         "  .X........X.  ",
         "  .X.      .X.  ",
         "  .X.      .X.  ",
         "  .X.      .X.  ",
         "  .X........X.  ",
         "  .XXXXXXXXXX.  ",
         "  ............  ",
     },
     8,
     8},
    // "size-horizontal", hot spot (7, 7)
    {{
         "                ",
         "                ",
         "                ",
         "   ...    ...   ",
         "  ..X.    .X..  ",
         " ..X..    ..X.. ",
         "..X..........X..",
         ".XXXXXXXXXXXXXX.",
         "..X..........X..",
         " ..X..    ..X.. ",
         "  ..X.    .X..  ",
         "   ...    ...   ",
         "                ",
         "                ",
         "                ",
         "                ",
     },
     7,
     7},
    // "size-vertical", hot spot (7, 7)
    {{
         "      ...       ",
         "     ..X..      ",
         "    ..XXX..     ",
         "   ..X.X.X..    ",
         "   .X..X..X.    ",
         "   ....X....    ",
         "      .X.       ",
         "      .X.       ",
         "      .X.       ",
         "      .X.       ",
         "   ....X....    ",
         "   .X..X..X.    ",
         "   ..X.X.X..    ",
         "    ..XXX..     ",
         "     ..X..      ",
         "      ...       ",
     },
     7,
     7},
    // "split-horizontal", hot spot (7, 7)
    {{
         "     .....      ",
         "     .X.X.      ",
         "     .X.X.      ",
         "     .X.X.      ",
         "  ....X.X....   ",
         " ..X..X.X..X..  ",
         "..X...X.X...X.. ",
         ".XXXXXX.XXXXXX. ",
         "..X...X.X...X.. ",
         " ..X..X.X..X..  ",
         "  ....X.X....   ",
         "     .X.X.      ",
         "     .X.X.      ",
         "     .X.X.      ",
         "     .X.X.      ",
         "     .....      ",
     },
     7,
     7},
    // "split-vertical", hot spot (7, 7)
    {{
         "      ...       ",
         "     ..X..      ",
         "    ..XXX..     ",
         "    .X.X.X.     ",
         "    ...X...     ",
         ".......X........",
         ".XXXXXXXXXXXXXX.",
         "................",
         ".XXXXXXXXXXXXXX.",
         ".......X........",
         "    ...X...     ",
         "    .X.X.X.     ",
         "    ..XXX..     ",
         "     ..X..      ",
         "      ...       ",
         "                ",
     },
     7,
     7},
    // "wait", hot spot (7, 7)
    {{
         "  ............  ",
         "  .XXXXXXXXXX.  ",
         "  ..X......X..  ",
         "   ..X.  .X..   ",
         "    .X....X.    ",
         "    ..X..X..    ",
         "     .X..X.     ",
         "     ..XX..     ",
         "     ..XX..     ",
         "     .X..X.     ",
         "    ..X..X..    ",
         "    .X....X.    ",
         "   ..XXXXXX..   ",
         "  ..XXXXXXXX..  ",
         "  .XXXXXXXXXX.  ",
         "  ............  ",
     },
     7,
     7},
    // "pencil", hot spot (1, 14)
    {{
         "                ",
         "          ...   ",
         "         ..X..  ",
         "        ..X.X.. ",
         "       ..X...X. ",
         "      ..X...X.. ",
         "     ..X...X..  ",
         "    ..X...X..   ",
         "   ..X...X..    ",
         "  ..X...X..     ",
         " ..X...X..      ",
         "..X...X..       ",
         ".X.X.X..        ",
         ".XX.X..         ",
         ".XXX..          ",
         ".....           ",
     },
     1,
     14},
    // "erasor", hot spot (3, 12)
    {{
         "                ",
         "                ",
         "                ",
         "       ...      ",
         "      ..X..     ",
         "     ..X.X..    ",
         "    ..X...X..   ",
         "   ..X.. ..X..  ",
         "  ..X.X.. ..X.  ",
         " ..X...X...X..  ",
         " .X.. ..X.X..   ",
         " ..X.. ..X..    ",
         "  ..X...X..     ",
         "   ..X.X..      ",
         "    ..X..       ",
         "     ...        ",
     },
     3,
     12},
    // "scissor", hot spot (7, 5)
    {{
         "   ...    ...   ",
         "   .X..  ..X.   ",
         "   ..X.  .X..   ",
         "    .X....X.    ",
         "    ..X..X..    ",
         "     ..XX..     ",
         "      .XX.      ",
         "     ..XX..     ",
         "  ....X..X....  ",
         " ..XXX....XXX.. ",
         " .X...X..X...X. ",
         " .X. .X..X. .X. ",
         " .X...X..X...X. ",
         " ..XXX....XXX.. ",
         "  .....  .....  ",
         "                ",
     },
     7,
     5},
    // "brush", hot spot (1, 14)
    {{
         "            ... ",
         "           ..X..",
         "          ..X.X.",
         "         ..X.X..",
         "        ..X.X.. ",
         "       ..X.X..  ",
         "      ..X.X..   ",
         "     ..X.X..    ",
         "  ....X.X..     ",
         "  .XXXXX..      ",
         "  .XXXX..       ",
         "  .XXXX.        ",
         " ..XXXX.        ",
         "..XXX...        ",
         ".XX...          ",
         "....            ",
     },
     1,
     14},
    // "magnifier", hot spot (6, 6)
    {{
         "                ",
         "   .......      ",
         "  ..XXXXX..     ",
         " ..XX...XX..    ",
         " .XX.. ..XX.    ",
         " .X..   ..X.    ",
         " .X.     .X.    ",
         " .X..   ..X.    ",
         " .XX.. ..XX.    ",
         " ..XX...XXX..   ",
         "  ..XXXXX.XX..  ",
         "   ........XX.. ",
         "          ..XX..",
         "           ..XX.",
         "            ..X.",
         "             ...",
     },
     6,
     6},
    // "paint", hot spot (13, 13)
    {{
         "                ",
         "     ....       ",
         "    ..XX..      ",
         "   ..X..X..     ",
         "  ..X....X..    ",
         "  .XXXXXXXX.    ",
         "  .X......X..   ",
         "  .X.    .XX..  ",
         "  .X.    .X.X.  ",
         "  .X.    .X.X.. ",
         "  .X.    .X..X. ",
         "  .X......X..X. ",
         "  .XXXXXXXX..X. ",
         "  ............. ",
         "                ",
         "                ",
     },
     13,
     13},
    // "mute", hot spot (4, 8)
    {{
         "                ",
         "      ...       ",
         "     ..X.       ",
         "    ..XX.       ",
         ".....X.X.... ...",
         ".XXXX..X..X...X.",
         ".XXX...X...X.X..",
         ".XXX. .X. ..X.. ",
         ".XXX. .X. ..X.. ",
         ".XXX...X...X.X..",
         ".XXXX..X..X...X.",
         ".....X.X.... ...",
         "    ..XX.       ",
         "     ..X.       ",
         "      ...       ",
         "                ",
     },
     4,
     8},
    // "speaker", hot spot (4, 8)
    {{
         "                ",
         "      ...       ",
         "     ..X.  ...  ",
         "    ..XX.  .X.  ",
         ".....X.X....X.. ",
         ".XXXX..X..X..X. ",
         ".XXX...X..X..X. ",
         ".XXX. .X..X..X. ",
         ".XXX. .X..X..X. ",
         ".XXX...X..X..X. ",
         ".XXXX..X..X..X. ",
         ".....X.X....X.. ",
         "    ..XX.  .X.  ",
         "     ..X.  ...  ",
         "      ...       ",
         "                ",
     },
     4,
     8},
};

// Packs one drawing into two bit planes of 16 rows by two bytes. Black sets the bit in both, white
// only in the mask, transparent in neither, so an image bit without its mask bit never comes out
// of here. UCursor::readCursorFile encodes opaque black and white the same way, so drawn and file
// cursors can share one record type.
PlatformCursorImage convert(const Drawing& drawing)
{
    // The loops set bits and never clear one, so both planes have to start as zeros for
    // transparent pixels to come out right.
    PlatformCursorImage image;
    // For example, row 1 of the beam has black in columns 5, 6, 8 and 9 within an opaque run from
    // 4 to 10; it becomes image bytes 0x06 0xC0 and mask bytes 0x0F 0xE0, at indexes 2 and 3.
    for (int32_t row = 0; row < 16; ++row)
        for (int32_t column = 0; column < 16; ++column)
        {
            const char pixel = drawing.rows[row][column];
            // The leftmost pixel of a byte is its highest bit: column 0 gives 0x80, column 7 gives
            // 0x01, and column 8 starts again at 0x80 in the next byte.
            const uint8_t bit = uint8_t(0x80 >> (column % 8));
            // Rows follow each other without padding: row 7, column 9 falls in byte 7 * 2 + 1 =
            // 15, and the last pixel of the drawing in byte 31.
            const int32_t byte = row * 2 + column / 8;
            if (pixel == 'X')
                image.image[byte] |= bit;
            // Black passes this test as well as the one above, since the mask marks opaque pixels
            // whatever their colour. The white outline is in the mask alone and keeps a black
            // shape visible on a dark background.
            if (pixel == 'X' || pixel == '.')
                image.mask[byte] |= bit;
        }
    // Copied without a check against the 16 x 16 area, so the table itself has to keep both values
    // from 0 to 15.
    image.hotH = drawing.hotH;
    image.hotV = drawing.hotV;
    return image;
}

}  // namespace

// The pointer leads into static storage: it stays usable between calls, is the same for the same
// id, and must not be freed by the caller. An id such as -1 or 19 gives null, and a UCursor built
// from that has neither image nor theme. The cursor cache's lookUp gets here while holding its
// lock, which works because nothing here uses the cache.
const PlatformCursorImage* StandardCursors::getImage(int32_t id)
{
    // The language runs this initialiser once, even when two threads make the first call together;
    // the second waits until the table is complete. After that the records are constant and need
    // no lock.
    static const auto images = []
    {
        // A function cannot return a plain array, so the array leaves the lambda inside a struct.
        struct Table
        {
            PlatformCursorImage entries[UCursor::kStandardCount];
        } table;
        // Converts the full set whichever id was asked for. It relies on kDrawings having a
        // drawing for each id: one left out would still compile, as an entry with null row
        // pointers that convert would read through.
        for (int32_t i = 0; i < UCursor::kStandardCount; ++i)
            table.entries[i] = convert(kDrawings[i]);
        return table;
    }();
    // Both arrays are sized by kStandardCount, so this one range check covers them.
    return id >= 0 && id < UCursor::kStandardCount ? &images.entries[id] : nullptr;
}
