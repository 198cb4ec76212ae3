#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/text/base64.h"
#include "base/text/ftypesstring.h"

namespace
{

std::string textOf(const FTypes::String& s)
{
    return s.text() ? s.text() : "(none)";
}

TEST(Base64, EncodesSevenBitTextWithPadding)
{
    const struct
    {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"abc", "YWJj"},         {"ab", "YWI="}, {"a", "YQ=="}, {"user:password", "dXNlcjpwYXNzd29yZA=="},
        {"\x7F~?>", "f34/Pg=="},  // reaches '+'/'/' territory
        {"\x01", "AQ=="},
    };
    for (const auto& c : cases)
    {
        FTypes::String s(c.plain);
        EXPECT_TRUE(base64Encode(s)) << c.plain;
        EXPECT_EQ(textOf(s), c.encoded);
        EXPECT_TRUE(base64Decode(s)) << c.encoded;
        EXPECT_EQ(textOf(s), c.plain);
    }
}

TEST(Base64, EncodingRefusesEmptyAndEightBitText)
{
    FTypes::String empty;
    EXPECT_FALSE(base64Encode(empty));
    EXPECT_EQ(empty.text(), nullptr);
    FTypes::String allocatedEmpty;
    const unsigned char pascalEmpty[] = {0};
    allocatedEmpty.assignPascal(pascalEmpty);
    ASSERT_NE(allocatedEmpty.text(), nullptr);
    EXPECT_FALSE(base64Encode(allocatedEmpty));

    for (const char* text : {"caf\xE9", "\x80", "ab\xFF"})
    {
        FTypes::String s(text);
        EXPECT_FALSE(base64Encode(s));
        EXPECT_STREQ(s.text(), text);
    }
}

TEST(Base64, DecodingRefusesMalformedInputAndLeavesTheString)
{
    for (const char* text : {
             "YWI",       // not a multiple of 4
             "Y=I=",      // text after the first padding character
             "=AAA",      // padding before the last three characters
             "YW=I",      // padding not up to the end
             "YW I",      // outside the alphabet
             "YW-I",      // outside the alphabet, inside the table's range
             "YWJj\n",    // no line breaks
             "gA==",      // decodes to 0x80
             "/w==",      // decodes to 0xFF
             "YWJjgA==",  // 0x80 after three good bytes
         })
    {
        FTypes::String s(text);
        EXPECT_FALSE(base64Decode(s)) << text;
        EXPECT_STREQ(s.text(), text);
    }
    FTypes::String empty;
    EXPECT_FALSE(base64Decode(empty));
}

TEST(Base64, DecodingStopsAtPaddingAndZeroBytes)
{
    const struct
    {
        const char* encoded;
        const char* plain;
    } cases[] = {
        {"A===", ""},                             // a single character completes no byte
        {"AAAA", ""},                             // a zero byte ends the text
        {"YQBi", "a"},                            // "a\0b"
        {"YWJjZA==", "abcd"}, {"YR==", "a\x01"},  // leftover bits of a non-standard encoder form a byte
    };
    for (const auto& c : cases)
    {
        FTypes::String s(c.encoded);
        EXPECT_TRUE(base64Decode(s)) << c.encoded;
        EXPECT_EQ(s.isEmpty() ? std::string() : std::string(s.text()), c.plain) << c.encoded;
    }
}

TEST(Base64, DecodeCharMarksInvalidCharactersInsideTheTable)
{
    const struct
    {
        char in;
        bool valid;
        char out;
    } cases[] = {
        {'A', true, 0},    {'Z', true, 25},   {'a', true, 26},
        {'z', true, 51},   {'0', true, 52},   {'9', true, 61},
        {'+', true, 62},   {'/', true, 63},   {'=', false, 127},
        {'-', false, 127}, {'[', false, 127}, {'*', false, '*'},
        {'{', false, '{'}, {' ', false, ' '}, {static_cast<char>(0xC1), false, static_cast<char>(0xC1)},
    };
    for (const auto& c : cases)
    {
        char ch = c.in;
        EXPECT_EQ(base64DecodeChar(ch), c.valid) << c.in;
        EXPECT_EQ(ch, c.out) << c.in;
    }
}

TEST(Base64, BuffersAreSizedForTheResultAndZeroFilled)
{
    EXPECT_EQ(base64AllocBuffer(nullptr, true), nullptr);
    EXPECT_EQ(base64AllocBuffer("", false), nullptr);
    EXPECT_EQ(base64FreeBuffer(nullptr), 0);

    // "abcd" encodes to 8 characters and a NUL; "YWJjZA==" decodes into 6 + 1.
    char* encodeBuffer = base64AllocBuffer("abcd", true);
    ASSERT_NE(encodeBuffer, nullptr);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(encodeBuffer[i], 0);
    EXPECT_EQ(base64FreeBuffer(encodeBuffer), 0);
    char* decodeBuffer = base64AllocBuffer("YWJjZA==", false);
    ASSERT_NE(decodeBuffer, nullptr);
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(decodeBuffer[i], 0);
    base64FreeBuffer(decodeBuffer);
}

}  // namespace
