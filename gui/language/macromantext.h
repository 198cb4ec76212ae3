#pragma once
// Text of the translation files arrives in Windows code page 1252; the
// program's 8-bit text is Mac OS Roman.

#include <cstdint>

// The Mac OS Roman byte for a Windows-1252 byte. ASCII stays; characters
// Mac OS Roman lacks become a look-alike ("S" for S caron, "/" for the
// fractions, "1" to "3" for the superscripts) or a space (the euro sign and
// the five bytes 1252 leaves undefined).
unsigned char windows1252ToMacRoman(unsigned char byte);
