// The program's 8-bit text to UTF-8 for the text layout.

#include <gtest/gtest.h>

#include <string>

#include "platform/fonts/platformtextconverter.h"

TEST(PlatformTextConverter, ConvertsByEncodingAndReplacesBytesWithoutForm)
{
    struct Case
    {
        PlatformTextConverter::Encoding encoding;
        const char* text;
        bool symbols;
        const char* utf8;
    };
    const Case cases[] = {
        {PlatformTextConverter::kMacRoman,
         "a\xA5"
         "b",
         false, "a\u2022b"},
        {PlatformTextConverter::kMacRoman, "\x8A\xD2", false, "\u00E4\u201C"},
        // Shift-JIS X0213, the code points iconv gives (0x82F5 is a kana
        // with a combining mark).
        {PlatformTextConverter::kShiftJISX0213, "\x88\x9F\x82\xA0\x82\xF5", false, "\u4E9C\u3042\u304B\u309A"},
        {PlatformTextConverter::kShiftJISX0213,
         "A\xA0"
         "B",
         false, "A\uFFFDB"},
        {PlatformTextConverter::kShiftJISX0213, "\x82\xA0\xA0\x82\xA0", false, "\u3042\uFFFD\u3042"},
        // Symbol mapping ignores the encoding.
        {PlatformTextConverter::kShiftJISX0213, "A\xA5", true, "\uF041\uF0A5"},
        {PlatformTextConverter::kMacRoman, "", false, ""},
    };
    for (const Case& c : cases)
    {
        std::string out = "stale";
        PlatformTextConverter(c.encoding).toUTF8(c.text, c.symbols, out);
        EXPECT_EQ(out, c.utf8) << c.text;
    }
    std::string out = "stale";
    PlatformTextConverter(PlatformTextConverter::kMacRoman).toUTF8(nullptr, false, out);
    EXPECT_EQ(out, "");
}
