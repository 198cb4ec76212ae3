/*
 * Converts between note numbers and names with one sum: semitone plus 12 times the octave index,
 * where index 0 is octave -2. Formatting splits a number by division and remainder. The loose
 * parser tries each letter of a text until one is followed by a valid octave, while the strict one
 * starts at the first character and settles on a value for whatever follows a letter.
 */
#include "plugin/util/notenames.h"

#include <cstdio>
#include <cstring>

namespace
{
// Naturals carry a blank, except B, which stands alone: note 71 is "B 3".
const char* const kNoteNames[12] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B"};

// The semitone of a note letter (either case), -1 for anything else.
int32_t letterValue(char c)
{
    // Setting this bit turns upper case into lower case, and no character other than a letter A to
    // G lands on one of the cases.
    switch (c | 0x20)
    {
        case 'c':
            return 0;
        case 'd':
            return 2;
        case 'e':
            return 4;
        case 'f':
            return 5;
        case 'g':
            return 7;
        case 'a':
            return 9;
        case 'b':
            return 11;
        default:
            return -1;
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int32_t parseNumber(const char* text)
{
    const char* c = text;
    while (*c && !isDigit(*c))
        ++c;
    int32_t value = 0;
    // Stopping once the value passes 127 keeps long digit runs from overflowing: "99999" ends at
    // 999 and gives -1.
    for (; isDigit(*c) && value <= 127; ++c)
        value = value * 10 + (*c - '0');
    return value >= 1 && value <= 127 ? value : -1;
}

// The octave index (0 for -2) written at text, -1 when none stands there,
// -2 for a '-' that ends the text.
int32_t octaveIndexAt(const char* text)
{
    if (text[0] == '-')
    {
        // The separate result lets parseNoteName give up at once, as no text is left to search.
        if (!text[1])
            return -2;
        return text[1] == '1' ? 1 : (text[1] == '2' ? 0 : -1);
    }
    return text[0] >= '0' && text[0] <= '8' ? text[0] - '0' + 2 : -1;
}

const char* skipSpaces(const char* c)
{
    while (*c == ' ')
        ++c;
    return c;
}
}  // namespace

void formatNoteName(int32_t note, char* buffer)
{
    if (!buffer)
        return;
    if (note < 0)
        std::strcpy(buffer, "?");
    else
    {
        // Notes 0 to 127 take at most 4 characters; larger ones are cut to
        // the 8 bytes callers hand in.
        char text[24];
        std::snprintf(text, sizeof text, "%s%2d", kNoteNames[note % 12], note / 12 - 2);
        text[7] = 0;
        std::strcpy(buffer, text);
    }
}

int32_t parseNoteName(const char* text, bool numericOnly)
{
    if (!text || !text[0])
        return -1;
    if (numericOnly)
        return parseNumber(text);
    for (const char* c = text; *c; ++c)
    {
        int32_t letter = letterValue(*c);
        if (letter < 0)
            continue;
        const char* next = c + 1;
        if (!*next)
            return -1;
        int32_t value = letter;
        bool accidental = false;
        char upper = char(*c & ~0x20);
        // In "Snare_D#2" the D gives 2, the sharp 3 and octave index 4 adds 48, which makes 51. In
        // "Piano_C_3" the underscore after C is skipped because another precedes the letter,
        // giving 60.
        if (*next == '#' && upper != 'E' && upper != 'B')
            accidental = true, ++value;
        else if (*next == 'b' && upper != 'C' && upper != 'F')
            accidental = true, --value;
        else if (*next == '_' && c > text && c[-1] == '_' && next[1])
            ++next;
        if (accidental)
        {
            ++next;
            if (!*next)
                return -1;
        }
        else if (*next == ' ')
            ++next;
        // Without an octave here the letter belonged to some other word, and the search goes on
        // with the next character.
        int32_t octave = octaveIndexAt(next);
        if (octave == -2)
            return -1;
        if (octave >= 0)
            return value + 12 * octave;
    }
    return -1;
}

int32_t parseNoteNameStrict(const char* text)
{
    if (!text || !text[0])
        return -1;
    if (isDigit(text[0]))
    {
        size_t length = std::strlen(text);
        if (length > 3)
            return -1;
        int32_t value = 0;
        for (size_t i = 0; i < length; ++i)
            value = value * 10 + (text[i] - '0');
        return value >= 128 ? -1 : value;
    }
    int32_t letter = letterValue(text[0]);
    // 24 is C in octave 0, the octave assumed until one is read. "D#3" goes from 26 to 27, then
    // adds 36 for 63.
    int32_t value = 24 + (letter >= 0 ? letter : 11);
    const char* c = skipSpaces(text + 1);
    if (*c == '#')
        ++value, c = skipSpaces(c + 1);
    else if (*c == 'b')
        --value, c = skipSpaces(c + 1);
    if (*c == '-')
    {
        c = skipSpaces(c + 1);
        if (*c == '1')
            return value - 12;
        // Only a flattened C falls below zero: "Cb-2" reaches 23 - 24 and is raised to 0.
        if (*c == '2')
            return value - 24 < 0 ? 0 : value - 24;
        return 0;
    }
    if (*c >= '0' && *c <= '8')
    {
        value += 12 * (*c - '0');
        // "A8" adds up to 129 and is held at 127, whereas parseNoteName returns 129.
        return value > 127 ? 127 : value;
    }
    return value;
}
