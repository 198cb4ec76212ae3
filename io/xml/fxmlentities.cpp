/*
 * Translates between bytes and entity names by scanning one constant table from the top, and
 * decodes numeric references by arithmetic. Reading goes through decodeReference(), which hands
 * names without a "#" to findCharacter(); writing asks findEscape(), which passes over rows
 * without the flag. Byte 0 means failure, which works because no row holds 0. The order of the
 * rows decides which of several equal bytes wins.
 */
#include "io/xml/fxmlentities.h"

#include <cstring>

namespace
{

// Shared by the names without a byte of their own, so "&sup2;" and "&frac12;" both read as 0xFF.
constexpr uint8_t kNone = FXmlEntities::kNoCharacter;

// The bound comes from kRowCount: with fewer rows the tail would be zero-filled, and
// findCharacter() would pass a null name to strncmp. Row 34, "nbsp", must stay ahead of the other
// 0xFF rows, or findEscape(0xFF) would answer another name.
constinit const FXmlEntity kEntities[FXmlEntities::kRowCount] = {
    {'"', "quot", true},
    {'&', "amp", true},
    {'<', "lt", true},
    {'>', "gt", true},
    {'\\', "bsol", false},
    {'\'', "apos", false},
    {'!', "excl", false},
    {'#', "num", false},
    {'$', "dollar", true},
    {'%', "percnt", false},
    {'(', "lpar", false},
    {')', "rpar", false},
    {'*', "ast", false},
    {'+', "plus", false},
    {',', "comma", false},
    {'-', "hyphen", false},
    {'.', "period", false},
    {'/', "sol", false},
    {':', "colon", false},
    {';', "semi", false},
    {'=', "equals", false},
    {'?', "quest", false},
    {'@', "commat", false},
    {'[', "lsqb", false},
    {']', "rsqb", false},
    {'^', "circ", true},
    {'_', "horbar", false},
    {'`', "grave", true},
    {'{', "lcub", false},
    {'|', "verbar", false},
    {'}', "rcub", false},
    {'~', "tilde", false},
    {0x0A, "nl", true},
    {0x0D, "cr", true},
    // Latin-1 names with their Mac OS Roman bytes.
    {kNone, "nbsp", true},
    {0xC1, "iexcl", true},
    {0xA2, "cent", true},
    {0xA3, "pound", true},
    {0xDB, "curren", true},
    {0xB4, "yen", true},
    {kNone, "brvbar", true},
    {0xA4, "sect", true},
    {0xAC, "uml", true},
    {0xA9, "copy", true},
    {0xBB, "ordf", true},
    {0xC7, "laquo", true},
    {0xC2, "not", true},
    {0xA8, "reg", true},
    {0xF8, "macr", true},
    {0xA1, "deg", true},
    {0xB1, "plusmn", true},
    {kNone, "sup2", true},
    {kNone, "sup3", true},
    {0xAB, "acute", true},
    {0xB5, "micro", true},
    {0xA6, "para", true},
    {0xE1, "middot", true},
    {0xFC, "cedil", true},
    {kNone, "sup1", true},
    {0xBC, "ordm", true},
    {0xC8, "raquo", true},
    {kNone, "frac14", true},
    {kNone, "frac12", true},
    {kNone, "half", true},
    {kNone, "frac34", true},
    {0xC0, "iquest", true},
    {0xCB, "Agrave", true},
    {0xE7, "Aacute", true},
    {0xE5, "Acirc", true},
    {0xCC, "Atilde", true},
    {0x80, "Auml", true},
    {0x81, "Aring", true},
    {0xAE, "AElig", true},
    {0x82, "Ccedil", true},
    {0xE9, "Egrave", true},
    {0x83, "Eacute", true},
    {0xE6, "Ecirc", true},
    {0xE8, "Euml", true},
    {0xED, "Igrave", true},
    {0xEA, "Iacute", true},
    {0xEB, "Icirc", true},
    {0xEC, "Iuml", true},
    {kNone, "ETH", true},
    {0x84, "Ntilde", true},
    {0xF1, "Ograve", true},
    {0xEE, "Oacute", true},
    {0xEF, "Ocirc", true},
    {0xCD, "Otilde", true},
    {0x85, "Ouml", true},
    {kNone, "times", true},
    {0xAF, "Oslash", true},
    {0xF4, "Ugrave", true},
    {0xF2, "Uacute", true},
    {0xF3, "Ucirc", true},
    {0x86, "Uuml", true},
    {kNone, "Yacute", true},
    {kNone, "THORN", true},
    {0xA7, "szlig", true},
    {0x88, "agrave", true},
    {0x87, "aacute", true},
    {0x89, "acirc", true},
    {0x8B, "atilde", true},
    {0x8A, "auml", true},
    {0x8C, "aring", true},
    {0xBE, "aelig", true},
    {0x8D, "ccedil", true},
    {0x8F, "egrave", true},
    {0x8E, "eacute", true},
    {0x90, "ecirc", true},
    {0x91, "euml", true},
    {0x93, "igrave", true},
    {0x92, "iacute", true},
    {0x94, "icirc", true},
    {0x95, "iuml", true},
    {kNone, "eth", true},
    {0x96, "ntilde", true},
    {0x98, "ograve", true},
    {0x97, "oacute", true},
    {0x99, "ocirc", true},
    {0x9B, "otilde", true},
    {0x9A, "ouml", true},
    {0xD6, "divide", true},
    {0xBF, "oslash", true},
    {0x9D, "ugrave", true},
    {0x9C, "uacute", true},
    {0x9E, "ucirc", true},
    {0x9F, "uuml", true},
    {kNone, "yacute", true},
    {kNone, "thorn", true},
    {0xD8, "yuml", true},
};

// Value of one digit in base 10 or 16, or -1. In base 10 a letter is refused, so "#4A" does not
// decode while "#x4A" gives 74.
int32_t digitValue(char c, int32_t base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

const FXmlEntity* FXmlEntities::row(int32_t index)
{
    // The pointer leads into the constant table and stays valid for the whole run.
    if (index < 0 || index >= kRowCount)
        return nullptr;
    return &kEntities[index];
}

uint8_t FXmlEntities::findCharacter(const char* name, int32_t length)
{
    if (!name || length <= 0)
        return 0;
    for (const FXmlEntity& entity : kEntities)
    {
        // Agreement over length characters is not enough: "am" agrees with "amp" so far, and the
        // terminator test refuses it.
        if (std::strncmp(entity.name, name, static_cast<size_t>(length)) == 0 && entity.name[length] == '\0')
            return entity.character;
    }
    return 0;
}

const FXmlEntity* FXmlEntities::findEscape(uint8_t character)
{
    for (const FXmlEntity& entity : kEntities)
    {
        // An unflagged row is passed over even when its byte matches: '#' has a row but yields
        // null here.
        if (entity.escaped && entity.character == character)
            return &entity;
    }
    return nullptr;
}

uint8_t FXmlEntities::decodeReference(const char* reference, int32_t length)
{
    if (!reference || length <= 0)
        return 0;
    if (reference[0] != '#')
        return findCharacter(reference, length);

    int32_t base = 10;
    int32_t start = 1;
    // Only a lower-case x selects base 16; in "#X41" the X is a bad decimal digit and the result
    // is 0.
    if (length > 1 && reference[1] == 'x')
    {
        base = 16;
        start = 2;
    }
    // Covers "#" and "#x" with no digits after them.
    if (start >= length)
        return 0;
    // Unsigned accumulation: a long run of digits wraps instead of
    // overflowing, and only the low 8 bits are kept anyway.
    uint32_t number = 0;
    for (int32_t i = start; i < length; ++i)
    {
        const int32_t digit = digitValue(reference[i], base);
        if (digit < 0)
            return 0;
        // For "#x41" number goes to 4, then to 4 * 16 + 1 = 65, the byte 'A'.
        number = number * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    }
    // 321 is 256 + 65 and also gives 65; 256 gives 0, which callers take as not decoded.
    return static_cast<uint8_t>(number & 0xFF);
}
