#pragma once
// PlatformKeyLayout: the headless window system's keyboard layout, a US
// (ANSI) layout. It answers the character a physical key gives with no
// modifier held, the way a layout's key-translation data would.

#include <cstdint>

class PlatformKeyLayout
{
public:
    // The unmodified character of the Mac virtual key code (lowercase
    // letters, digits, punctuation, and the control characters of Return,
    // Tab, Space, Backspace and Escape); 0 for a key that gives none (function
    // keys, arrows, modifiers) and for codes outside 0-127.
    static uint8_t translate(uint16_t keyCode);
};
