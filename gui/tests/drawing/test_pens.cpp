/*
 * Checks that a pen's six values survive construction, copying, cloning and a trip through an
 * archive. Each pen is reduced to a plain record of those values, so one comparison covers them
 * all. The archive test also fixes the byte layout and what a pen holds after a stream that ends
 * too early.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/object/testarchive.h"
#include "gui/drawing/upen.h"

namespace
{

// The defaulted comparison goes member by member and compares alpha exactly, so the tests use
// alphas such as 0.25 and 0.5 that a float holds without rounding.
struct PenState
{
    int16_t mode;
    int16_t style;
    int32_t width;
    uint32_t rgb24;
    float alpha;
    bool antialiased;
    bool operator==(const PenState&) const = default;
};

PenState stateOf(const UPen& pen)
{
    return {pen.getMode(),  pen.getStyle(),     pen.getWidth(), pen.getColor().getRGB24(),
            pen.getAlpha(), pen.isAntialiased()};
}

}  // namespace

TEST(UPen, ConstructorsStartBlackSolidOnePixelOpaque)
{
    const struct
    {
        UPen pen;
        uint32_t rgb24;
    } cases[] = {
        {UPen(), 0x000000},
        {UPen::UPenFromColorValue(12), 0xFF0000},
        {UPen::UPenFromColor(UColor::UColorFromRGB24(0x123456)), 0x123456},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(stateOf(c.pen) == (PenState{0, 0, 1, c.rgb24, 1.0f, false})) << std::hex << c.rgb24;

    UPen pen;
    pen.setAlpha(0.25f);
    pen.setAntialiased(true);
    pen.setStyle(UPen::kDotted);
    EXPECT_TRUE(stateOf(UPen::UPenCopy(pen)) == stateOf(pen));
    // The clone comes with a reference of its own, which adopt takes over without adding another.
    CmRef<CmObject> clone = CmRef<CmObject>::adopt(pen.clone());
    EXPECT_STREQ(clone->getClassName(), "UPen");
    EXPECT_TRUE(stateOf(*static_cast<UPen*>(clone.get())) == stateOf(pen));
}

TEST(UPen, ArchiveKeepsAllSixMembers)
{
    UPen pen(UColor::UColorRGB16(0x1200, 0x3400, 0x5600));
    pen.setMode(UPen::kNoLine);
    pen.setStyle(UPen::kDotted);
    // 70000 does not fit in 16 bits, so the width comes back intact only if four bytes are stored.
    pen.setWidth(70000);
    pen.setAlpha(0.5f);
    pen.setAntialiased(true);

    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    stream->setSwapFlag(1);
    TestArchive writer(stream.get(), true);
    EXPECT_TRUE(pen.writeToArchive(writer));
    // colour 6, mode 2, style 2, width 4, alpha 4, antialias 2
    EXPECT_EQ(stream->tell(), 20);
    std::vector<uint8_t> bytes(20);
    stream->rewind();
    stream->read(bytes.data(), 20);
    // The colour goes out as red, blue, green with 16 bits each; mode 2 and style 2 follow, high
    // byte first.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10),
              (std::vector<uint8_t>{0x12, 0x00, 0x56, 0x00, 0x34, 0x00, 0x00, 0x02, 0x00, 0x02}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 2, bytes.end()), (std::vector<uint8_t>{0x00, 0x01}));

    stream->rewind();
    UPen read;
    TestArchive reader(stream.get(), false);
    EXPECT_TRUE(read.readFromArchive(reader));
    EXPECT_TRUE(stateOf(read) == stateOf(pen));
    EXPECT_EQ(read.getColor().getGreen(), 0x3400);

    // Cutting 20 bytes to 18 removes just the last member. Reading then fails, but the members
    // before it have already been taken over, as the width shows.
    stream->setSize(18);  // the antialias flag is missing
    stream->rewind();
    UPen cut;
    TestArchive shortReader(stream.get(), false);
    EXPECT_FALSE(cut.readFromArchive(shortReader));
    EXPECT_FALSE(cut.isAntialiased());
    EXPECT_EQ(cut.getWidth(), 70000);
}
