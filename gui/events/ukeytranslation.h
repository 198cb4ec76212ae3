#pragma once
// Translation of the window system's raw key and mouse data into the
// toolkit's key strokes, modifier flags and mouse button bits.
//
// Named keys (arrows, function keys, the keypad, ...) come from a fixed table
// of Mac virtual key codes; letter and digit keys become the toolkit keys
// 0x80-0x89 and 0x91-0xAA through the keyboard layout's unmodified character,
// so Control-A still reports the key "A".

#include <cstdint>
#include <span>

namespace ukeytranslation
{

struct KeyRow
{
    uint16_t macKeyCode;
    uint8_t virtualKey;
};

// The 47 named keys, in search order.
std::span<const KeyRow> keyTable();

// The toolkit key for a Mac key code of the table, 0 otherwise.
uint8_t findNamedKey(uint16_t macKeyCode);

// Window-system modifier flags (shift 0x0200, option 0x0800, command
// 0x0100, control 0x1000) to toolkit modifier bits (1, 2, 4, 8); every
// other flag is dropped.
uint8_t convertKeyModifiers(uint32_t macModifiers);

// Toolkit modifier keys reported as key strokes of their own.
constexpr uint8_t kShiftKey = 54;
constexpr uint8_t kCommandKey = 55;
constexpr uint8_t kOptionKey = 56;

// Toolkit mouse button bits.
constexpr uint16_t kLeftButton = 1;
constexpr uint16_t kMiddleButton = 2;
constexpr uint16_t kRightButton = 4;

// The button bit of a window-system button number (1 primary, 2 secondary,
// 3 tertiary); a control-click of button 1 is the secondary button. 0 for an
// unknown number.
uint16_t convertMouseButton(uint16_t buttonNumber, uint8_t toolkitModifiers);

}  // namespace ukeytranslation

// A raw key (its character code and Mac key code) to the toolkit's character
// and virtual key. A table key gives its virtual key and no character; any
// other key gives its character (a control character 1-26 as the lowercase
// letter) and, for a letter or digit of the layout, the toolkit key of that
// letter or digit. True when the character or the virtual key is not 0.
bool translateKey(uint8_t charCode, uint16_t keyCode, uint16_t& character, uint16_t& virtualKey);
