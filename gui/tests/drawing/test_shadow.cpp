/*
 * Checks a shadow, made of an offset, a colour, an alpha and a blur, as a value that can be
 * compared, cloned and stored. One sample with no default values runs through the tests, so a
 * value that was not carried over shows up as a difference. It is stored both as named attributes,
 * where a missing key is harmless, and as a fixed sequence of bytes, where a missing piece makes
 * the reading fail.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/object/testarchive.h"
#include "gui/drawing/ushadow.h"

namespace
{

// The constructor takes the blur before the alpha, while expectFields below takes the alpha first.
// Both numbers are exact in binary, which lets the archive test compare their bytes.
UShadow sample()
{
    return UShadow(UPoint(3, -2), UColor::UColorRGB16(0x1200, 0x3400, 0x5600), 2.5f, 0.75f);
}

void expectFields(const UShadow& shadow, int32_t x, int32_t y, uint32_t rgb, float alpha, float blur)
{
    EXPECT_EQ(shadow.getOffset().x, x);
    EXPECT_EQ(shadow.getOffset().y, y);
    EXPECT_EQ(shadow.getColor().getRGB24(), rgb);
    EXPECT_FLOAT_EQ(shadow.getAlpha(), alpha);
    EXPECT_FLOAT_EQ(shadow.getBlurFactor(), blur);
}

}  // namespace

TEST(UShadow, DefaultsAndRegisteredClass)
{
    expectFields(UShadow(), 1, 1, 0x000000, 0.333f, 0);

    // The registry hands over a new object with its reference, which adopt takes. An object made
    // by name must have the same defaults as one made directly.
    CmRef<CmObject> made = CmRef<CmObject>::adopt(FClassRegistry::getInstance()->createInstance("UShadow"));
    ASSERT_TRUE(made);
    const UShadow* shadow = cmCast<UShadow>(made.get());
    ASSERT_NE(shadow, nullptr);
    expectFields(*shadow, 1, 1, 0x000000, 0.333f, 0);
    EXPECT_TRUE(made->isKindOf("CmObject"));

    CmRef<CmObject> copy = CmRef<CmObject>::adopt(sample().clone());
    EXPECT_TRUE(copy->isEqual(sample()));
}

TEST(UShadow, EqualityComparesEveryValue)
{
    const UShadow base = sample();
    EXPECT_TRUE(base.isEqual(sample()));

    struct Change
    {
        const char* what;
        void (*apply)(UShadow&);
    };
    // Each entry alters one value and leaves the rest, so a comparison that skipped it would fail
    // under its own name. The offset changes only the sign of y, from -2 to 2.
    const Change changes[] = {
        {"blur", [](UShadow& s) { s.setBlurFactor(1.5f); }},
        {"alpha", [](UShadow& s) { s.setAlpha(0.5f); }},
        {"offset", [](UShadow& s) { s.setOffset(UPoint(3, 2)); }},
        {"colour", [](UShadow& s) { s.setColor(UColor::UColorNamed(UColor::kWhite)); }},
    };
    for (const Change& change : changes)
    {
        UShadow other = sample();
        change.apply(other);
        EXPECT_FALSE(base.isEqual(other)) << change.what;
        // The cast compares through the general object type, with the two sides swapped.
        EXPECT_FALSE(other.isEqual(static_cast<const CmObject&>(base))) << change.what;
    }
    // An object of another class is simply unequal.
    EXPECT_FALSE(base.isEqual(static_cast<const CmObject&>(UColor())));
}

TEST(UShadow, AttributesRoundTripAndMissingKeysStay)
{
    UShadow shadow = sample();
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    EXPECT_TRUE(shadow.writeToAttributes(*tree));
    UShadow read;
    EXPECT_TRUE(read.readFromAttributes(*tree));
    EXPECT_TRUE(read.isEqual(shadow));

    // Only "Offset": colour, alpha and blur keep their values.
    CmRef<FAttributes> partial = CmRef<FAttributes>::adopt(new FAttributes);
    UPoint offset(-4, 7);
    partial->storeObject("Offset", &offset);
    // It starts from the sample rather than the defaults, so a value that was reset would differ
    // from one that was kept.
    UShadow kept = sample();
    EXPECT_TRUE(kept.readFromAttributes(*partial));
    expectFields(kept, -4, 7, 0x123456, 0.75f, 2.5f);
}

TEST(UShadow, ArchiveHoldsOffsetColourAlphaBlurInOrder)
{
    UShadow shadow = sample();
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    stream->setSwapFlag(1);
    TestArchive writer(stream.get(), true);
    EXPECT_TRUE(shadow.writeToArchive(writer));
    // Offset 8, colour 6 (red, blue, green), alpha 4, blur 4, big-endian.
    ASSERT_EQ(stream->getSize(), 22);
    const uint8_t* bytes = stream->getData();
    // The y offset of -2 is stored as FF FF FF FE. The colour's parts follow as red, blue, green,
    // not in the order they are given to the constructor.
    const uint8_t expectedHead[] = {0, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFE, 0x12, 0x00, 0x56, 0x00, 0x34, 0x00};
    for (int32_t i = 0; i < int32_t(sizeof(expectedHead)); ++i)
        EXPECT_EQ(bytes[i], expectedHead[i]) << i;
    const uint8_t alphaBytes[] = {0x3F, 0x40, 0x00, 0x00};  // 0.75f
    const uint8_t blurBytes[] = {0x40, 0x20, 0x00, 0x00};   // 2.5f
    // The alpha starts after the offset and colour, at 8 + 6 = 14, and the blur four bytes later
    // at 18.
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(bytes[14 + i], alphaBytes[i]) << i;
        EXPECT_EQ(bytes[18 + i], blurBytes[i]) << i;
    }

    stream->rewind();
    UShadow read;
    TestArchive reader(stream.get(), false);
    EXPECT_TRUE(read.readFromArchive(reader));
    EXPECT_TRUE(read.isEqual(shadow));

    // 16 bytes end in the middle of the alpha, which fills bytes 14 to 17, so the reading has to
    // report failure.
    stream->setSize(16);
    stream->rewind();
    UShadow truncated;
    TestArchive shortReader(stream.get(), false);
    EXPECT_FALSE(truncated.readFromArchive(shortReader));
}
