#pragma once
// The entity table shared by the XML reader and writer: 130 rows of a byte in
// the program's 8-bit character set (Mac OS Roman), an entity name and
// whether the writer escapes that byte. The reader maps names to bytes, the
// writer bytes to names; both scan the rows in order and take the first
// match.
//
// Rows 0-33 hold ASCII punctuation and the two line-end characters. Rows
// 34-129 hold the HTML Latin-1 names (without "shy", with the extra "half")
// and the Mac OS Roman byte of the character each name denotes, 0xFF where
// Mac OS Roman has none. Two bytes are deliberate and stored files rely on
// them: nbsp holds 0xFF (so the writer turns 0xFF into "&nbsp;" and leaves
// 0xCA, Mac OS Roman's no-break space, to the numeric form) and curren holds
// 0xDB, the byte of the currency sign before Mac OS Roman gave it to the euro.

#include <cstdint>

struct FXmlEntity
{
    uint8_t character;
    const char* name;
    bool escaped;  // the writer turns the byte into this entity
};

class FXmlEntities
{
public:
    static constexpr int32_t kRowCount = 130;
    // Rows from here on carry the Latin-1 names.
    static constexpr int32_t kFirstLatinRow = 34;
    // Byte of the Latin-1 rows whose character Mac OS Roman lacks.
    static constexpr uint8_t kNoCharacter = 0xFF;

    // The row at index (0..kRowCount-1); null outside.
    static const FXmlEntity* row(int32_t index);

    // The byte of the first row named exactly by the length characters at
    // name; 0 when no row has that name.
    static uint8_t findCharacter(const char* name, int32_t length);
    // The first row with the escape flag for character, or null.
    static const FXmlEntity* findEscape(uint8_t character);

    // Decodes the text between "&" and ";" of a reference (length characters,
    // not terminated): "#x" and hexadecimal digits or "#" and decimal digits
    // give the low 8 bits of the number; anything else is looked up by name.
    // 0 when the reference does not decode (unknown name, no or bad digits,
    // low 8 bits 0). The number wraps around while it is read.
    static uint8_t decodeReference(const char* reference, int32_t length);
};
