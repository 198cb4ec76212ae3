/*
 * Pins down the two text forms, the comparison rules, the cloning and the archive form of a
 * 16-byte identifier. The bytes 1 to 16 serve as the main sample: they are written as hex or base
 * 32, parsed back and compared. A short hex text patches an existing identifier, so the tests
 * start from known bytes and check both what changed and what stayed. The archive tests pass the
 * hex text through a memory stream, which has to be rewound between writing and reading.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/object/fclassregistry.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/object/testarchive.h"
#include "base/text/cmstring.h"
#include "base/values/cmuid.h"

namespace
{

// No two bytes are alike, so a swapped, shifted or skipped byte shows up in a comparison.
const uint8_t kSequence[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const uint8_t kSequenceAfterAB[16] = {0xAB, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// toHex returns the number of digits, 32. The buffer also needs room for the terminator, because
// the result is built from it as a C string.
std::string hexOf(const CmUID& uid)
{
    char buffer[CmUID::kHexSize];
    EXPECT_EQ(uid.toHex(buffer), 32);
    return buffer;
}

std::string base32Of(const CmUID& uid)
{
    char buffer[CmUID::kBase32Size];
    uid.toBase32(buffer);
    return buffer;
}

TEST(CmUID, HexFormIsUpperCaseByteZeroFirst)
{
    // Each 32-bit word is written high byte first, so 0xC0000000 puts the digits C0 at text
    // position 16.
    const CmUID uid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
    EXPECT_EQ(hexOf(uid), "0000000000000000C000000000000046");
    FString text;
    EXPECT_STREQ(uid.toString(text).text(), "0000000000000000C000000000000046");
    EXPECT_EQ(hexOf(CmUID(kSequence)), "0102030405060708090A0B0C0D0E0F10");
}

TEST(CmUID, HexParsingIsLenient)
{
    const struct
    {
        const char* text;
        uint8_t byte0;
        uint8_t byte1;
    } cases[] = {
        {"AB", 0xAB, 2},                       // only byte 0 changes
        {"ab", 0xAB, 2},     {"G1", 0x01, 2},  // a first character that is no digit counts as 0
        {"1G", 0x10, 2},                       // a second one adds nothing
        {"A", 0xA0, 2},                        // odd length: the terminator is the second character
        {"ABC", 0xAB, 0xC0}, {"", 1, 2},       // nothing changes
        {nullptr, 1, 2},
    };
    for (const auto& c : cases)
    {
        // A fresh sample per case, since a parse keeps the bytes it does not reach. With "ABC", AB
        // goes to byte 0, C and the terminator make 0xC0 in byte 1, and byte 15 is still 16.
        CmUID uid(kSequence);
        EXPECT_TRUE(uid.fromHex(c.text));
        EXPECT_EQ(uid.getBytes()[0], c.byte0) << (c.text ? c.text : "(null)");
        EXPECT_EQ(uid.getBytes()[1], c.byte1) << (c.text ? c.text : "(null)");
        EXPECT_EQ(uid.getBytes()[15], 16);
    }

    // Of a longer text only the first 32 characters count.
    CmUID uid;
    EXPECT_TRUE(uid.fromHex("0102030405060708090a0b0c0d0e0f10FFFF"));
    EXPECT_EQ(uid, CmUID(kSequence));
    CmUID patched(kSequence);
    patched.fromHex("AB");
    EXPECT_EQ(patched, CmUID(kSequenceAfterAB));
}

TEST(CmUID, Base32FormRoundTripsAndWraps)
{
    // A digit holds five bits, lowest bits first. Byte 0 is 1, which gives '1'; the next digit
    // takes bits 5 to 9, where only bit 9 (from byte 1 = 2) is set, which gives 16 or 'G'.
    EXPECT_EQ(base32Of(CmUID(kSequence)), "1G0602K06O1GG481B03Q07S1G0");
    const uint8_t ones[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // 26 digits could hold 130 bits but there are 128, so the last digit carries three bits and is
    // at most 7.
    EXPECT_EQ(base32Of(CmUID(ones)), std::string(25, 'V') + "7");
    EXPECT_EQ(base32Of(CmUID()), std::string(26, '0'));

    CmUID uid(ones);
    EXPECT_TRUE(uid.fromBase32("1G0602K06O1GG481B03Q07S1G0"));
    EXPECT_EQ(uid, CmUID(kSequence));
    EXPECT_TRUE(uid.fromBase32("1g0602k06o1gg481b03q07s1g0"));  // lower case reads the same
    EXPECT_EQ(uid, CmUID(kSequence));
    EXPECT_TRUE(uid.fromBase32(std::string(26, '0').c_str()));
    EXPECT_FALSE(uid.isSet());
    EXPECT_TRUE(uid.fromBase32((std::string(25, 'V') + "V").c_str()));  // bits past 127 drop
    EXPECT_EQ(uid, CmUID(ones));

    // 'W' wraps to 0 and ' ' (32 - 48 = -16) to 16.
    EXPECT_TRUE(uid.fromBase32(("W" + std::string(25, '0')).c_str()));
    EXPECT_FALSE(uid.isSet());
    EXPECT_TRUE(uid.fromBase32((" " + std::string(25, '0')).c_str()));
    EXPECT_EQ(uid.getBytes()[0], 16);
}

TEST(CmUID, Base32ParsingRefusesShortTexts)
{
    CmUID uid(kSequence);
    EXPECT_FALSE(uid.fromBase32(nullptr));
    EXPECT_FALSE(uid.fromBase32(std::string(25, '0').c_str()));
    EXPECT_EQ(uid, CmUID(kSequence));
}

TEST(CmUID, EqualsOnlyIdentifierObjectsWithTheSameBytes)
{
    CmUID a(kSequence), b(kSequence), other;
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_FALSE(a.isEqual(other));
    // The string object holds the very digits of the identifier, yet the two differ in both
    // directions: the class counts, not only the content.
    CmString hex(hexOf(a).c_str());
    EXPECT_FALSE(a.isEqual(hex));
    EXPECT_FALSE(hex.isEqual(a));
    // Order and hash stay identity-based.
    EXPECT_NE(a.compare(b), 0);
    EXPECT_EQ(a.compare(a), 0);

    CmObject* clone = a.clone();
    EXPECT_TRUE(clone->isEqual(a));
    EXPECT_EQ(clone->getRefCount(), 1);
    EXPECT_STREQ(clone->getClassName(), "CmUID");
    EXPECT_TRUE(clone->isKindOf("CmObject"));
    clone->release();

    CmObject* created = FClassRegistry::getInstance()->createInstance("CmUID");
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->isEqual(other));
    created->release();
}

TEST(CmUID, ArchiveFormIsTheHexTextAsAString)
{
    FMemoryStream stream;
    TestArchive writer(&stream);
    CmUID uid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
    EXPECT_TRUE(uid.writeToArchive(writer));
    // The length prefix is 0x21 = 33, low byte first: 32 digits plus the terminator. With its own
    // four bytes that makes 37. The explicit count of 4 is needed because the prefix contains zero
    // bytes.
    const std::string expected = std::string("\x21\0\0\0", 4) + "0000000000000000C000000000000046" + '\0';
    ASSERT_EQ(stream.getSize(), 37);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.getData()), 37), expected);

    stream.rewind();
    TestArchive reader(&stream, false);
    CmUID read(kSequence);
    EXPECT_TRUE(read.readFromArchive(reader));
    EXPECT_EQ(read, uid);
}

TEST(CmUID, ArchiveFailuresAreReportedAndLeaveTheIdentifier)
{
    // A stored text is parsed leniently, like fromHex.
    FMemoryStream shortText;
    FString("AB").writeToStream(shortText);
    shortText.rewind();
    TestArchive shortReader(&shortText, false);
    CmUID patched(kSequence);
    EXPECT_TRUE(patched.readFromArchive(shortReader));
    EXPECT_EQ(patched, CmUID(kSequenceAfterAB));

    // A failed read changes nothing.
    const uint8_t truncated[] = {0x21, 0, 0, 0, '0', '1'};
    // The prefix promises 33 characters but only two follow, so the read runs out of data.
    FMemoryStream broken(const_cast<uint8_t*>(truncated), sizeof(truncated));
    TestArchive brokenReader(&broken, false);
    CmUID unchanged(kSequence);
    EXPECT_FALSE(unchanged.readFromArchive(brokenReader));
    EXPECT_EQ(unchanged, CmUID(kSequence));

    // A stream that takes only part of the form makes the write fail.
    uint8_t memory[20] = {};
    // 20 bytes cannot take the 37 of the full form.
    FMemoryStream fixed(memory, sizeof(memory));
    TestArchive fixedWriter(&fixed);
    EXPECT_FALSE(CmUID(kSequence).writeToArchive(fixedWriter));
    TestArchive detached(nullptr);
    EXPECT_FALSE(CmUID(kSequence).writeToArchive(detached));
}

}  // namespace
