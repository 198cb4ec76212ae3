// Raw keys, modifier flags and mouse buttons of the window system turned into
// the toolkit's key strokes, modifier bits and button bits.

#include <gtest/gtest.h>

#include <set>

#include "gui/events/ukeytranslation.h"
#include "gui/keys/ukeycode.h"

namespace
{

// One call of translateKey: the character and key code going in, then the two outputs and the
// return value expected back.
struct KeyCase
{
    const char* name;
    uint8_t charCode;
    uint16_t keyCode;
    uint16_t character;
    uint16_t virtualKey;
    bool result;
};

TEST(KeyTranslation, EveryTableRowGivesItsKeyAndNoCharacter)
{
    const auto table = ukeytranslation::keyTable();
    // The row count is pinned, so adding or removing a table row means changing this number too.
    ASSERT_EQ(table.size(), 47u);
    std::set<uint16_t> macCodes;
    for (const ukeytranslation::KeyRow& row : table)
    {
        SCOPED_TRACE(row.macKeyCode);
        macCodes.insert(row.macKeyCode);
        // Both outputs start at a value no row may give, so an output that translateKey fails to
        // write shows up in the checks below.
        uint16_t character = 0xFFFF;
        uint16_t virtualKey = 0xFFFF;
        // The character code the event carries is ignored for a table key.
        EXPECT_TRUE(translateKey('x', row.macKeyCode, character, virtualKey));
        EXPECT_EQ(character, 0);
        EXPECT_EQ(virtualKey, row.virtualKey);
        // Table keys stay within 1 to 57, clear of the codes for digits, which start at 0x80, and
        // for letters, which start at 0x91.
        EXPECT_GE(row.virtualKey, 1);
        EXPECT_LE(row.virtualKey, 57);
    }
    // The set drops duplicates, so it is smaller than the table as soon as two rows share a key
    // code.
    EXPECT_EQ(macCodes.size(), table.size()) << "a Mac key code appears twice";
}

TEST(KeyTranslation, CharactersLettersDigitsAndPunctuation)
{
    // Letters count up from 0x91 whatever their case: Control-Z arrives as 26, becomes 'z' and
    // gives 0x91 + 25 = 0xAA. Return carries '\r' but is a table key, so its character is 0. For
    // Shift-1 the character stays '!', while the key comes from key code 18. Punctuation gives a
    // character and key 0, and the call fails only when there is neither.
    const KeyCase cases[] = {
        {"F5", 0, 96, 0, 44, true},
        {"Return", '\r', 36, 0, 4, true},
        {"Control-A", 1, 0, 'a', 0x91, true},
        {"Control-Z", 26, 6, 'z', 0xAA, true},
        {"a", 'a', 0, 'a', 0x91, true},
        {"Shift-A", 'A', 0, 'A', 0x91, true},
        {"digit 0", '0', 29, '0', 0x80, true},
        {"Shift-1 is the key 1", '!', 18, '!', 0x81, true},
        {"comma", ',', 43, ',', 0, true},
        {"slash", '/', 44, '/', 0, true},
        {"no character, no layout key", 0, 127, 0, 0, false},
        {"high character is sign-extended", 0xA5, 10, 0xFFA5, 0, true},
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint16_t character = 0;
        uint16_t virtualKey = 0;
        EXPECT_EQ(translateKey(c.charCode, c.keyCode, character, virtualKey), c.result);
        EXPECT_EQ(character, c.character);
        EXPECT_EQ(virtualKey, c.virtualKey);
    }
}

TEST(KeyTranslation, ModifierFlagsAndMouseButtons)
{
    struct ModifierCase
    {
        uint32_t mac;
        uint8_t toolkit;
    };
    // With all sixteen low flags set the result is 15, so the four toolkit bits fill the low
    // nibble and other flags leave no trace, as 0x0080 in the last row shows.
    const ModifierCase modifiers[] = {
        {0, 0},
        {0x0200, UKeyCode::kShift},
        {0x0800, UKeyCode::kOption},
        {0x0100, UKeyCode::kCommand},
        {0x1000, UKeyCode::kControl},
        {0x0400, 0},  // caps lock is dropped
        {0xFFFF, 15},
        {0x0200 | 0x0100 | 0x0080, UKeyCode::kShift | UKeyCode::kCommand},
    };
    for (const ModifierCase& c : modifiers)
        EXPECT_EQ(ukeytranslation::convertKeyModifiers(c.mac), c.toolkit) << std::hex << c.mac;

    struct ButtonCase
    {
        uint16_t number;
        uint8_t modifiers;
        uint16_t bits;
    };
    // Buttons 2 and 3 swap places in the bits: 2 gives 4 and 3 gives 2. Control turns button 1
    // into the same bit as button 2, with or without Shift, and leaves the other buttons alone.
    // Numbers outside 1 to 3 give no bits.
    const ButtonCase buttons[] = {
        {1, 0, 1},
        {2, 0, 4},
        {3, 0, 2},
        {1, UKeyCode::kControl, 4},
        {1, UKeyCode::kControl | UKeyCode::kShift, 4},
        {2, UKeyCode::kControl, 4},
        {3, UKeyCode::kControl, 2},
        {0, 0, 0},
        {9, 0, 0},
    };
    for (const ButtonCase& c : buttons)
        EXPECT_EQ(ukeytranslation::convertMouseButton(c.number, c.modifiers), c.bits)
            << "button " << c.number << " modifiers " << int(c.modifiers);
}

}  // namespace
