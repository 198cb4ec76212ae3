/*
 * Checks the 16-byte interface identifier: its byte order, its hexadecimal and registry text
 * forms, its printed source forms and its random generation. Four 32-bit words go in and are
 * compared as bytes, as words and as text, so the different views must agree on one stored order.
 * The parsing tests start from identifiers with known non-zero content, which shows whether a call
 * replaced all the bytes or left them alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/object/fuid.h"
#include "base/object/funknown.h"

namespace
{

std::string hexOf(const FUID& id)
{
    char text[FUID::kHexStringSize];
    id.toHexString(text);
    return text;
}

std::string registryOf(const FUID& id)
{
    char text[FUID::kRegistryStringSize];
    id.toRegistryString(text);
    return text;
}

TEST(FUID, WordsAreStoredMostSignificantByteFirst)
{
    const FUID id(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
    uint8_t bytes[16];
    id.toBytes(bytes);
    // The words were chosen so that byte i holds i + 1; for example, 0x05060708 puts 5 in byte 4.
    // A swapped word or byte shows up at its index.
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(bytes[i], i + 1) << i;
    EXPECT_EQ(id.getLong1(), 0x01020304u);
    EXPECT_EQ(id.getLong2(), 0x05060708u);
    EXPECT_EQ(id.getLong3(), 0x090A0B0Cu);
    EXPECT_EQ(id.getLong4(), 0x0D0E0F10u);
    EXPECT_EQ(FUID(bytes), id);

    FUID copy;
    copy.fromBytes(bytes);
    EXPECT_EQ(copy, id);
    FUID assigned;
    assigned = id;
    EXPECT_EQ(assigned, id);
}

TEST(FUID, IsSetWhenAnyByteIsNonZero)
{
    EXPECT_FALSE(FUID().isSet());
    EXPECT_FALSE(FUID(nullptr).isSet());
    for (int i = 0; i < 16; i++)
    {
        // One byte at a time is set, so a test that skipped any of the 16 positions would fail
        // here.
        uint8_t bytes[16] = {};
        bytes[i] = 0x80;
        EXPECT_TRUE(FUID(bytes).isSet()) << i;
    }
}

TEST(FUID, TextFormsOfTheFUnknownIdentifierRoundTrip)
{
    const FUID id(0, 0, 0xC0000000, 0x46);
    EXPECT_EQ(id, FUnknown::iid);
    EXPECT_EQ(hexOf(id), "0000000000000000C000000000000046");
    EXPECT_EQ(registryOf(id), "{00000000-0000-0000-C000-000000000046}");

    // Starting from other non-zero words proves that parsing also writes the zero bytes.
    FUID fromHex(0xFFFFFFFF, 1, 2, 3);
    EXPECT_TRUE(fromHex.fromHexString("0000000000000000C000000000000046"));
    EXPECT_EQ(fromHex, id);
    FUID fromRegistry(0xFFFFFFFF, 1, 2, 3);
    EXPECT_TRUE(fromRegistry.fromRegistryString("{00000000-0000-0000-C000-000000000046}"));
    EXPECT_EQ(fromRegistry, id);

    // Bytes are written in stored order in every group, not byte-swapped.
    const FUID counting(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
    EXPECT_EQ(registryOf(counting), "{01020304-0506-0708-090A-0B0C0D0E0F10}");
    FUID back;
    EXPECT_TRUE(back.fromRegistryString(registryOf(counting).c_str()));
    EXPECT_EQ(back, counting);
    EXPECT_TRUE(back.fromHexString("0102030405060708090a0b0c0d0e0f10"));  // lower case
    EXPECT_EQ(back, counting);
}

TEST(FUID, ParsingRejectsWrongLengthsAndLeavesTheIdentifierUnchanged)
{
    const FUID original(0xA1B2C3D4, 0x11223344, 0x55667788, 0x99AABBCC);
    struct Case
    {
        const char* text;
        bool registry;
    };
    const std::string hex32 = "0000000000000000C000000000000046";
    const std::string reg38 = "{00000000-0000-0000-C000-000000000046}";
    // Each wrong text is one character short or long: 31 and 33 around 32, 37 and 39 around 38.
    // The last two cases hand a well-formed text to the other form's parser, which refuses it by
    // length.
    const std::string hex31 = hex32.substr(1), hex33 = hex32 + "0";
    const std::string reg37 = reg38.substr(1), reg39 = reg38 + "}";
    const Case cases[] = {
        {hex31.c_str(), false}, {hex33.c_str(), false}, {"", false}, {nullptr, false},
        {reg37.c_str(), true},  {reg39.c_str(), true},  {"", true},  {nullptr, true},
        {hex32.c_str(), true},  {reg38.c_str(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        FUID id = original;
        EXPECT_FALSE(c.registry ? id.fromRegistryString(c.text) : id.fromHexString(c.text));
        EXPECT_EQ(id, original);
    }
}

TEST(FUID, MalformedDigitsReadAsFarAsTheyGo)
{
    struct Case
    {
        const char* text;
        uint8_t byte0;
        uint8_t byte1;
    };
    // Each pair of characters is read on its own and stops at the first one that is not a digit.
    // "Az" gives 0x0A, "zz" gives 0, "-1" gives 0 because no sign is accepted, and " 9" gives 0
    // because a leading blank is not skipped. The following pair is unaffected.
    const Case cases[] = {
        {"zz000000000000000000000000000000", 0x00, 0x00},
        {"Az110000000000000000000000000000", 0x0A, 0x11},
        {"7f-10000000000000000000000000000", 0x7F, 0x00},
        {" 9FF0000000000000000000000000000", 0x00, 0xFF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // With all bits set beforehand, a byte whose digits are malformed must be written as 0
        // rather than left as it was.
        FUID id(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
        EXPECT_TRUE(id.fromHexString(c.text));
        EXPECT_EQ(id.getBytes()[0], c.byte0);
        EXPECT_EQ(id.getBytes()[1], c.byte1);
        EXPECT_EQ(id.getBytes()[15], 0);
    }
    // Braces and hyphens are not checked.
    FUID id;
    // The text has the required 38 characters, and the digits are taken from their fixed positions
    // whatever stands between them.
    EXPECT_TRUE(id.fromRegistryString("x00000000y0000z0000_C000.000000000046!"));
    EXPECT_EQ(id, FUnknown::iid);
}

TEST(FUID, PrintWritesTheWordsInFourStyles)
{
    const FUID id(0x0000ABCD, 0x00000001, 0xC0000000, 0x00000046);
    // Words are padded to eight upper-case digits in every style. Style -1 gives the same text as
    // style 3.
    const struct
    {
        int32_t style;
        const char* text;
    } cases[] = {
        {0, "INLINE_UID (0x0000ABCD, 0x00000001, 0xC0000000, 0x00000046)"},
        {1, "DECLARE_UID (0x0000ABCD, 0x00000001, 0xC0000000, 0x00000046)"},
        {2, "FUID (0x0000ABCD, 0x00000001, 0xC0000000, 0x00000046)"},
        {3, "DECLARE_CLASS_IID (Interface, 0x0000ABCD, 0x00000001, 0xC0000000, 0x00000046)"},
        {-1, "DECLARE_CLASS_IID (Interface, 0x0000ABCD, 0x00000001, 0xC0000000, 0x00000046)"},
    };
    for (const auto& c : cases)
    {
        char text[FUID::kPrintStringSize];
        id.print(text, c.style);
        EXPECT_STREQ(text, c.text);
        // Strictly less, because the buffer must also hold the terminating zero.
        EXPECT_LT(std::strlen(c.text), size_t(FUID::kPrintStringSize));
    }
    // A null buffer is accepted by all three writers; getting past these calls is the check.
    id.print(nullptr, 0);
    id.toHexString(nullptr);
    id.toRegistryString(nullptr);
}

TEST(FUID, GenerateGivesDistinctRandomUuids)
{
    FUID a, b;
    ASSERT_TRUE(a.generate());
    ASSERT_TRUE(b.generate());
    EXPECT_TRUE(a.isSet());
    EXPECT_NE(a, b);
    // The masks keep only the fixed bits and leave the random ones open; 0x9F in byte 8, for
    // instance, passes the next check because 0x9F & 0xC0 is 0x80.
    EXPECT_EQ(a.getBytes()[6] & 0xF0, 0x40);  // version 4
    EXPECT_EQ(a.getBytes()[8] & 0xC0, 0x80);  // RFC 4122 variant
}

}  // namespace
