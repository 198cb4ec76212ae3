#pragma once
// PlatformTextConverter: turns the program's 8-bit text into the UTF-8 that
// the text layout takes. The encoding is fixed when the converter is made:
// Mac Roman, or Shift-JIS X0213 for a Japanese user interface. A byte (or
// byte pair) with no form in the encoding becomes U+FFFD, so the rest of the
// text is still drawn.
//
// Symbol mapping (a font whose characters live in the private use area):
// every byte b is taken as the code point U+F000 + b, without the encoding.

#include <cstdint>
#include <string>

class PlatformTextConverter
{
public:
    enum Encoding : int32_t
    {
        kMacRoman = 0,
        kShiftJISX0213 = 1,
    };

    explicit PlatformTextConverter(Encoding encoding) : encoding(encoding) {}

    Encoding getEncoding() const { return encoding; }
    // out <- the UTF-8 form of the NUL-terminated text (empty for null).
    void toUTF8(const char* text, bool symbolMapping, std::string& out) const;

private:
    // Appends the UTF-8 of the length bytes at text; false when they have no
    // form in the encoding.
    bool appendConverted(const char* text, size_t length, std::string& out) const;

    Encoding encoding;
};
