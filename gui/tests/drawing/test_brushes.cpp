/*
 * Checks a brush made of mode, pattern number, colour, alpha and antialias flag, plus a shared,
 * reference-counted pattern object. State is flattened into a plain struct for comparison after
 * construction and reading, while copies are compared through the brush's own equality. The
 * archive test writes one stream and reads it back under two class versions, so each pass needs a
 * rewind and a fresh brush. The sharing test follows the pattern's reference count through
 * copying, self-assignment and destruction.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/object/testarchive.h"
#include "gui/drawing/ubrush.h"

namespace
{

// An archive that reports a chosen class version while reading.
class VersionedArchive : public TestArchive
{
public:
    VersionedArchive(FStream* stream, bool writing, int32_t classVersion) : TestArchive(stream, writing)
    {
        // Set in the body because an initialiser list cannot name an inherited member.
        version = classVersion;
    }
};

struct BrushState
{
    int16_t mode;
    int16_t pattern;
    uint32_t rgb24;
    float alpha;
    bool antialiased;
    bool operator==(const BrushState&) const = default;
};

// Reduces the colour to 24 bits, so a difference in the low byte of a component does not show, and
// leaves out the pattern object, which tests check separately.
BrushState stateOf(const UBrush& brush)
{
    return {brush.getMode(), brush.getPattern(), brush.getColor().getRGB24(), brush.getAlpha(), brush.isAntialiased()};
}

}  // namespace

TEST(UBrush, ConstructorsAndCopiesKeepEveryField)
{
    const struct
    {
        UBrush brush;
        uint32_t rgb24;
    } cases[] = {
        {UBrush(), 0xFFFFFF},
        {UBrush::UBrushNamed(12), 0xFF0000},
        {UBrush::UBrushNamed(33), 0x000000},  // outside the table: black
        {UBrush::UBrushNamed(-1), 0x000000},
        {UBrush::UBrushFromColor(UColor::UColorFromRGB24(0x123456)), 0x123456},
        {UBrush::UBrushWithPattern(nullptr), 0x000000},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(stateOf(c.brush) == (BrushState{0, 1, c.rgb24, 1.0f, false})) << std::hex << c.rgb24;
    EXPECT_EQ(UBrush().getPatternObject(), nullptr);

    UBrush brush = UBrush::UBrushNamed(18);
    brush.setAlpha(0.5f);
    brush.setAntialiased(true);
    UBrush copy = UBrush::UBrushCopy(brush);
    CmRef<CmObject> clone = CmRef<CmObject>::adopt(brush.clone());
    UBrush assigned;
    assigned = brush;
    const UBrush* clonedBrush = static_cast<const UBrush*>(clone.get());
    for (const UBrush* other : {static_cast<const UBrush*>(&copy), clonedBrush, static_cast<const UBrush*>(&assigned)})
    {
        EXPECT_EQ(other->getAlpha(), 0.5f);
        EXPECT_TRUE(other->isAntialiased());
        EXPECT_TRUE(other->equals(brush));
    }

    // Pattern and pattern object take no part in equality; the other fields do.
    UBrush patterned = brush;
    patterned.setPattern(7);
    CmRef<CmObject> pattern = CmRef<CmObject>::adopt(new CmObject);
    patterned.setPatternObject(pattern.get());
    EXPECT_TRUE(patterned.equals(brush));
    patterned.setMode(UBrush::kNoFill);
    EXPECT_FALSE(patterned.equals(brush));
}

TEST(UBrush, SharesItsPatternObjectSafely)
{
    CmRef<CmObject> pattern = CmRef<CmObject>::adopt(new CmObject);
    {
        UBrush brush = UBrush::UBrushWithPattern(pattern.get());
        EXPECT_EQ(pattern->getRefCount(), 2);
        // Self-assignment must keep the pattern pointer and leave the count at 2: one reference
        // for the test, one for the brush.
        UBrush& self = brush;
        brush = self;
        EXPECT_EQ(brush.getPatternObject(), pattern.get());
        EXPECT_EQ(pattern->getRefCount(), 2);

        // The copy takes a third reference; clearing its pattern gives back that one alone.
        UBrush copy(brush);
        EXPECT_EQ(pattern->getRefCount(), 3);
        copy.setPatternObject(nullptr);
        EXPECT_EQ(pattern->getRefCount(), 2);
    }
    EXPECT_EQ(pattern->getRefCount(), 1);
}

TEST(UBrush, ArchiveReadsAntialiasOnlyAfterVersionOne)
{
    UBrush brush = UBrush::UBrushFromColor(UColor::UColorRGB16(0x1200, 0x3400, 0x5600));
    brush.setMode(UBrush::kNoFill);
    brush.setPattern(3);
    brush.setAlpha(0.25f);
    brush.setAntialiased(true);

    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    stream->setSwapFlag(1);
    // Version 0 here shows that writing does not depend on the version: the antialias field is
    // stored regardless.
    VersionedArchive writer(stream.get(), true, 0);
    EXPECT_TRUE(brush.writeToArchive(writer));
    // colour 6, mode 2, pattern 2, alpha 4, antialias 2: always all five.
    EXPECT_EQ(stream->tell(), 16);

    // The same bytes are read twice. Under version 1 the stored true is not taken and the flag
    // keeps its default false; under version 2 it is read.
    for (int32_t version : {1, 2})
    {
        stream->rewind();
        UBrush read;
        VersionedArchive reader(stream.get(), false, version);
        EXPECT_TRUE(read.readFromArchive(reader)) << version;
        EXPECT_TRUE(stateOf(read) == (BrushState{2, 3, 0x123456, 0.25f, version > 1})) << version;
    }

    // Nine bytes hold the colour (6), the mode (2) and half of the pattern number, so reading must
    // report failure.
    stream->setSize(9);
    stream->rewind();
    UBrush truncated;
    VersionedArchive shortReader(stream.get(), false, 2);
    EXPECT_FALSE(truncated.readFromArchive(shortReader));
}

TEST(UBrush, AttributesLeaveMissingFieldsAlone)
{
    UBrush brush = UBrush::UBrushNamed(15);
    brush.setMode(UBrush::kNoFill);
    brush.setAlpha(0.75f);
    brush.setAntialiased(true);
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    EXPECT_TRUE(brush.writeToAttributes(*tree));
    UBrush read;
    EXPECT_TRUE(read.readFromAttributes(*tree));
    EXPECT_TRUE(read.equals(brush));

    CmRef<FAttributes> partial = CmRef<FAttributes>::adopt(new FAttributes);
    partial->setInt64("Mode", 0x10002);  // low 16 bits
    UBrush kept;
    // A non-default alpha shows that a missing key keeps the current value instead of resetting it
    // to 1.0.
    kept.setAlpha(0.5f);
    EXPECT_TRUE(kept.readFromAttributes(*partial));
    EXPECT_TRUE(stateOf(kept) == (BrushState{2, 1, 0xFFFFFF, 0.5f, false}));
}
