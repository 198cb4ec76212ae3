#pragma once
// The platform's untranslated modifier words. Flags: 1 Shift, 2 Option,
// 4 Command, 8 Control.

#include <cstdint>

#include "base/text/ftypesstring.h"

namespace modifiernames
{

enum Flag : uint8_t
{
    kShift = 1,
    kOption = 2,
    kCommand = 4,
    kControl = 8,
};

// out <- the names of the flags set, in the order "Shift", "Command",
// "Option", "Control", joined by "+" (one name for one flag; the empty text
// for none).
void getNames(uint8_t flags, FTypes::String& out);
// The flags of the words text contains anywhere (default case mode):
// "Shift" 1; "Alt" or "Option" 2; "Ctrl" or "Command" 4; "Meta" or
// "Control" 8. 0 for a null text.
uint8_t read(const char* text);

}  // namespace modifiernames
