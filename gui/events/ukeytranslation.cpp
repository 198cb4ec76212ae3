/*
 * Translates platform key codes, modifier flags and mouse button numbers into the toolkit's
 * values. translateKey tries the fixed table first and falls back on the event's character and the
 * keyboard layout.
 */
#include "gui/events/ukeytranslation.h"

#include <array>

#include "gui/keys/ukeycode.h"
#include "platform/events/platformkeylayout.h"

namespace
{

// Searched from the top, first match wins. The size is part of the type, so adding a row means
// raising 47.
constexpr std::array<ukeytranslation::KeyRow, 47> kKeyTable = {{
    {51, 1},   {48, 2},   {36, 4},   {113, 5},  {53, 6},   {49, 7},  {119, 9},  {115, 10}, {123, 11}, {126, 12},
    {124, 13}, {125, 14}, {116, 15}, {121, 16}, {105, 18}, {76, 19}, {114, 23}, {117, 22}, {82, 24},  {83, 25},
    {84, 26},  {85, 27},  {86, 28},  {87, 29},  {88, 30},  {89, 31}, {91, 32},  {92, 33},  {67, 34},  {69, 35},
    {78, 37},  {65, 38},  {75, 39},  {122, 40}, {120, 41}, {99, 42}, {118, 43}, {96, 44},  {97, 45},  {98, 46},
    {100, 47}, {101, 48}, {109, 49}, {103, 50}, {111, 51}, {71, 52}, {81, 57},
}};

}  // namespace

namespace ukeytranslation
{

std::span<const KeyRow> keyTable()
{
    return kKeyTable;
}

// Returns 0 for no match, so no row may use 0 as its virtual key.
uint8_t findNamedKey(uint16_t macKeyCode)
{
    for (const KeyRow& row : kKeyTable)
        if (row.macKeyCode == macKeyCode)
            return row.virtualKey;
    return 0;
}

// Flags combine and untested bits are dropped: 0x0A00 gives shift and option.
uint8_t convertKeyModifiers(uint32_t macModifiers)
{
    uint8_t bits = 0;
    if (macModifiers & 0x0200)
        bits |= UKeyCode::kShift;
    if (macModifiers & 0x0800)
        bits |= UKeyCode::kOption;
    if (macModifiers & 0x0100)
        bits |= UKeyCode::kCommand;
    if (macModifiers & 0x1000)
        bits |= UKeyCode::kControl;
    return bits;
}

uint16_t convertMouseButton(uint16_t buttonNumber, uint8_t toolkitModifiers)
{
    switch (buttonNumber)
    {
        case 1:
            // Control with the first button counts as a right click.
            return (toolkitModifiers & UKeyCode::kControl) ? kRightButton : kLeftButton;
        case 2:
            return kRightButton;
        case 3:
            return kMiddleButton;
        default:
            return 0;
    }
}

}  // namespace ukeytranslation

// A named key returns early with character 0. Otherwise code 1 becomes 0x61, the letter a, and
// byte 0xE9 is widened to 0xFFE9.
bool translateKey(uint8_t charCode, uint16_t keyCode, uint16_t& character, uint16_t& virtualKey)
{
    character = 0;
    virtualKey = ukeytranslation::findNamedKey(keyCode);
    if (virtualKey != 0)
        return true;

    // The character as the event carried it, sign-extended as the platform's
    // char; Control turns letters into 1-26, which are given back as letters.
    int16_t typed = int16_t(int8_t(charCode));
    if (typed >= 1 && typed <= 26)
        typed = int16_t(typed + 0x60);
    character = uint16_t(typed);

    // The layout's unmodified character names the key.
    uint8_t layoutChar = PlatformKeyLayout::translate(keyCode);
    if (layoutChar >= 'a' && layoutChar <= 'z')
        layoutChar = uint8_t(layoutChar - 'a' + 'A');
    // Only digits and letters get a virtual key here; with other keys the result depends on the
    // character alone.
    if ((layoutChar >= '0' && layoutChar <= '9') || (layoutChar >= 'A' && layoutChar <= 'Z'))
        virtualKey = uint16_t(layoutChar + UKeyCode::kCharacterKeyOffset);
    return character != 0 || virtualKey != 0;
}
