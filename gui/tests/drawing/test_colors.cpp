#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/object/cmref.h"
#include "base/tests/object/testarchive.h"
#include "gui/drawing/ucolor.h"
#include "gui/values/kinds/ucolorvalue.h"
#include "io/attributes/fattributes.h"
#include "io/streams/fmemorystream.h"

namespace
{

std::vector<uint16_t> componentsOf(const UColor& color)
{
    return {color.getRed(), color.getGreen(), color.getBlue()};
}

std::vector<uint8_t> bytesOf(FMemoryStream& stream)
{
    std::vector<uint8_t> bytes(size_t(stream.tell()));
    stream.rewind();
    stream.read(bytes.data(), int64_t(bytes.size()));
    return bytes;
}

}  // namespace

TEST(UColor, ConstructorsStoreEightBitValuesInTheHighByte)
{
    const struct
    {
        UColor color;
        std::vector<uint16_t> components;
        uint32_t rgb24;
    } cases[] = {
        {UColor(), {0, 0, 0}, 0x000000},
        {UColor::UColorFromRGB24(0xFF8001), {0xFF00, 0x8000, 0x0100}, 0xFF8001},
        {UColor::UColorFromRGB24(0x7F123456), {0x1200, 0x3400, 0x5600}, 0x123456},  // bits above 23 ignored
        {UColor::UColorRGB16(0xFF01, 0x00FF, 0x1234), {0xFF01, 0x00FF, 0x1234}, 0xFF0012},
        {UColor::UColorNamed(3), {0xEB00, 0xEB00, 0xEB00}, 0xEBEBEB},
        {UColor::UColorNamed(29), {0x9F00, 0x6700, 0x0000}, 0x9F6700},
        {UColor::UColorNamed(32), {0x4600, 0x4600, 0x4600}, 0x464646},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(componentsOf(c.color), c.components) << std::hex << c.rgb24;
        EXPECT_EQ(c.color.getRGB24(), c.rgb24);
        EXPECT_EQ(c.color.getIndex(), -1);
    }

    const UColor::NamedColor* table = UColor::getNamedColors();
    for (int32_t i = 0; i < UColor::kNamedColorCount; ++i)
        EXPECT_EQ(table[i].index, i);
    EXPECT_STREQ(UColor::getNamedColor(13)->key, "lightred");
    EXPECT_STREQ(UColor::getNamedColor(13)->displayName, "Light Red");
    EXPECT_EQ(UColor::getNamedColor(33), nullptr);
    EXPECT_EQ(UColor::getNamedColor(-1), nullptr);
}

TEST(UColor, EqualityComparesTheSixteenBitComponents)
{
    EXPECT_TRUE(UColor::UColorNamed(2).equals(UColor::UColorNamed(3)));
    EXPECT_TRUE(UColor::UColorNamed(12).equals(UColor::UColorFromRGB24(0xFF0000)));
    EXPECT_FALSE(UColor::UColorRGB16(0xFF01, 0, 0).equals(UColor::UColorNamed(12)));
    EXPECT_TRUE(UColor::UColorRGB16(0xFF01, 0, 0).notEquals(UColor::UColorNamed(12)));

    UColor color = UColor::UColorRGB16(1, 2, 3);
    color.setRGB24(0x00FF00);
    EXPECT_TRUE(color.equals(UColor::UColorNamed(15)));

    UColor copy;
    copy = UColor::UColorRGB16(0x1111, 0x2222, 0x3333);
    EXPECT_EQ(copy.getRefCount(), 1);
    EXPECT_EQ(componentsOf(copy), (std::vector<uint16_t>{0x1111, 0x2222, 0x3333}));
    CmRef<CmObject> clone = CmRef<CmObject>::adopt(copy.clone());
    EXPECT_TRUE(static_cast<UColor*>(clone.get())->equals(copy));
    EXPECT_TRUE(clone->isKindOf("UColor"));
}

TEST(UColor, ArchiveStoresRedBlueGreen)
{
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    stream->setSwapFlag(1);
    UColor color = UColor::UColorRGB16(0x1200, 0x3400, 0x5600);
    TestArchive writer(stream.get(), true);
    EXPECT_TRUE(color.writeToArchive(writer));
    EXPECT_EQ(bytesOf(*stream), (std::vector<uint8_t>{0x12, 0x00, 0x56, 0x00, 0x34, 0x00}));

    stream->rewind();
    UColor read;
    TestArchive reader(stream.get(), false);
    EXPECT_TRUE(read.readFromArchive(reader));
    EXPECT_TRUE(read.equals(color));

    // Cut after red and blue: reported, the two read stay.
    stream->setSize(4);
    stream->rewind();
    UColor partial = UColor::UColorRGB16(1, 2, 3);
    TestArchive shortReader(stream.get(), false);
    EXPECT_FALSE(partial.readFromArchive(shortReader));
    EXPECT_EQ(componentsOf(partial), (std::vector<uint16_t>{0x1200, 2, 0x5600}));
}

TEST(UColor, AttributesHoldTheSixteenBitComponents)
{
    UColor color = UColor::UColorFromRGB24(0xFF0080);
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    EXPECT_TRUE(color.writeToAttributes(*tree));
    EXPECT_EQ(tree->getInt64("Red"), 65280);
    EXPECT_EQ(tree->getInt64("Green"), 0);
    EXPECT_EQ(tree->getInt64("Blue"), 0x8000);

    CmRef<FAttributes> partial = CmRef<FAttributes>::adopt(new FAttributes);
    partial->setInt64("Green", 0x12345);  // low 16 bits
    UColor read = UColor::UColorRGB16(1, 2, 3);
    EXPECT_TRUE(read.readFromAttributes(*partial));
    EXPECT_EQ(componentsOf(read), (std::vector<uint16_t>{1, 0x2345, 3}));
}

TEST(UColorValue, FillsAndTakesColours)
{
    UColorValue value;
    value.setValue(0xFF8000);
    UColor color = UColor::UColorRGB16(1, 2, 3);
    EXPECT_TRUE(value.getColor(color));
    EXPECT_EQ(color.getRGB24(), 0xFF8000u);
    EXPECT_EQ(componentsOf(color), (std::vector<uint16_t>{0xFF00, 0x8000, 0}));

    value.setColor(UColor::UColorRGB16(0x12FF, 0x3400, 0x56AB));
    EXPECT_EQ(value.getValue(), 0x123456);
}
