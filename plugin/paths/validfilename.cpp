/*
 * Scrubs a file name in a single pass, one byte for one byte, so the text keeps its length and
 * needs no second buffer.
 */
#include "plugin/paths/validfilename.h"

#include <cstdint>
#include <cstring>

bool makeValidFileName(char* name)
{
    if (!name)
        return false;
    bool changed = false;
    // Only the run of spaces at the start counts as leading: "  a b/c" becomes "__a b_c".
    bool leading = true;
    for (char* c = name; *c; ++c)
    {
        uint8_t byte = uint8_t(*c);
        bool replace = (leading && byte == ' ') || byte < 0x20 || byte >= 0x80 || std::strchr("/\\:*?\">|<'", *c);
        if (byte != ' ')
            leading = false;
        if (replace)
        {
            *c = '_';
            changed = true;
        }
    }
    return changed;
}
