/*
 * Exercises colours with 16-bit components and what builds on them: 24-bit, named and text forms,
 * storage, colour arithmetic, translated names, skin lookup, the colour space and a value holding
 * a colour. Many tests run a table of cases and compare all three full components, since the
 * 24-bit form hides the low bytes. Some replace process-wide state, namely the language service,
 * the skin lookup, the display list or the current colour space, and undo that before they end so
 * that other tests see the defaults.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "base/tests/object/testarchive.h"
#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "gui/drawing/ucolor.h"
#include "gui/drawing/ucolorspace.h"
#include "platform/graphics/platformcolorspace.h"
#include "platform/graphics/platformdisplays.h"
#include "gui/values/kinds/ucolorvalue.h"
#include "base/attributes/fattributes.h"
#include "base/streams/fmemorystream.h"

namespace
{

std::vector<uint16_t> componentsOf(const UColor& color)
{
    return {color.getRed(), color.getGreen(), color.getBlue()};
}

// Uses the current position as the length, so call it straight after writing. It leaves the
// position at the end of the data, and a caller that wants to read again must rewind.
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
    // An 8-bit value is stored shifted left by 8, and getRGB24 takes the high bytes back: 0x80
    // becomes 0x8000, while the 16-bit values 0x00FF and 0x1234 give 0x00 and 0x12, hence
    // 0xFF0012. The index reads -1 even for colours made from the table.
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
    // Each entry's index must equal its position, so inserting or moving an entry means
    // renumbering.
    for (int32_t i = 0; i < UColor::kNamedColorCount; ++i)
        EXPECT_EQ(table[i].index, i);
    EXPECT_STREQ(UColor::getNamedColor(13)->key, "lightred");
    EXPECT_STREQ(UColor::getNamedColor(13)->displayName, "Light Red");
    EXPECT_EQ(UColor::getNamedColor(33), nullptr);
    EXPECT_EQ(UColor::getNamedColor(-1), nullptr);
}

TEST(UColor, EqualityComparesTheSixteenBitComponents)
{
    // Two table entries may share one colour; equality looks at the components, not at the entry
    // they came from.
    EXPECT_TRUE(UColor::UColorNamed(2).equals(UColor::UColorNamed(3)));
    EXPECT_TRUE(UColor::UColorNamed(12).equals(UColor::UColorFromRGB24(0xFF0000)));
    // Both colours are 0xFF0000 in 24 bits; only the low byte of red tells them apart.
    EXPECT_FALSE(UColor::UColorRGB16(0xFF01, 0, 0).equals(UColor::UColorNamed(12)));
    EXPECT_TRUE(UColor::UColorRGB16(0xFF01, 0, 0).notEquals(UColor::UColorNamed(12)));

    // The low bytes start as 1, 2 and 3. setRGB24 has to clear them, or the result would not equal
    // the named green.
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
    // With this flag set each 16-bit value goes out high byte first, which the expected byte list
    // depends on.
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
    // Green is last in the stream, so it is the component that keeps its old value.
    EXPECT_EQ(componentsOf(partial), (std::vector<uint16_t>{0x1200, 2, 0x5600}));
}

TEST(UColor, AttributesHoldTheSixteenBitComponents)
{
    UColor color = UColor::UColorFromRGB24(0xFF0080);
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    EXPECT_TRUE(color.writeToAttributes(*tree));
    // Attributes hold the full component, 0xFF << 8 = 65280, not the 8-bit 255.
    EXPECT_EQ(tree->getInt64("Red"), 65280);
    EXPECT_EQ(tree->getInt64("Green"), 0);
    EXPECT_EQ(tree->getInt64("Blue"), 0x8000);

    CmRef<FAttributes> partial = CmRef<FAttributes>::adopt(new FAttributes);
    partial->setInt64("Green", 0x12345);  // low 16 bits
    UColor read = UColor::UColorRGB16(1, 2, 3);
    EXPECT_TRUE(read.readFromAttributes(*partial));
    EXPECT_EQ(componentsOf(read), (std::vector<uint16_t>{1, 0x2345, 3}));
}

TEST(UColor, TextFormParsesHexAndKeysAndPrintsKeysFirst)
{
    // Printing prefers the key of a named colour with equal components and otherwise gives
    // upper-case hex. gray5 and gray10 share one colour, so both print as gray5 and a key need not
    // survive a round trip. In "#12GG34" blue is expected to be 0 as well, although its own pair
    // is readable. Keys must match exactly, including case and trailing spaces.
    const struct
    {
        const char* text;
        bool accepted;
        std::vector<uint16_t> components;  // of a colour that starts as (1, 2, 3)
        const char* printed;
    } cases[] = {
        {"#ff8000", true, {0xFF00, 0x8000, 0}, "#FF8000"},
        {"#FF8000", true, {0xFF00, 0x8000, 0}, "#FF8000"},
        {"#EBEBEB", true, {0xEB00, 0xEB00, 0xEB00}, "gray5"},
        {"gray5", true, {0xEB00, 0xEB00, 0xEB00}, "gray5"},
        {"gray10", true, {0xEB00, 0xEB00, 0xEB00}, "gray5"},
        {"black70", true, {0x4600, 0x4600, 0x4600}, "black70"},
        // Seven characters are always accepted; an unreadable pair gives 0.
        {"#GGGGGG", true, {0, 0, 0}, "black"},
        {"#12GG34", true, {0x1200, 0, 0}, "#120000"},
        {"Black", false, {1, 2, 3}, nullptr},
        {"#FFF", false, {1, 2, 3}, nullptr},
        {"#GGGGGG0", false, {1, 2, 3}, nullptr},
        {"white ", false, {1, 2, 3}, nullptr},
        {"", false, {1, 2, 3}, nullptr},
        {nullptr, false, {1, 2, 3}, nullptr},
    };
    for (const auto& c : cases)
    {
        const char* label = c.text ? c.text : "(null)";
        // Starting from a colour other than black separates rejected text, which must leave it
        // untouched, from text that parses to 0.
        UColor color = UColor::UColorRGB16(1, 2, 3);
        EXPECT_EQ(UColor::fromString(c.text, color), c.accepted) << label;
        EXPECT_EQ(componentsOf(color), c.components) << label;
        if (c.printed)
        {
            FString printed;
            color.toString(printed);
            EXPECT_STREQ(printed.text(), c.printed) << label;
        }
    }

    // The low byte keeps a colour from being the named red.
    UColor almostRed = UColor::UColorRGB16(0xFF01, 0, 0);
    FString printed;
    almostRed.toString(printed);
    EXPECT_STREQ(printed.text(), "#FF0000");
    EXPECT_FALSE(almostRed.equals(UColor::UColorNamed(12)));
}

TEST(UColor, ColourArithmetic)
{
    // Each argument must lie in 0 to 255; a larger one would spill into the neighbouring channel.
    auto rgb = [](int32_t r, int32_t g, int32_t b) { return UColor::UColorFromRGB24(uint32_t(r << 16 | g << 8 | b)); };
    UColor lightness200;
    lightness200.setHLS(100, 200, 100);
    // Blending works on 16 bits: half of 0xFF00 is 0x7F80. Inverting works on 8 bits: 255 - 128 =
    // 127, stored as 0x7F00. Scaling by 1.5 is no plain product, since black would then stay at 0
    // but here reaches 127; from lightness 200 the result is capped at 255, which is white.
    const struct
    {
        const char* what;
        UColor result;
        std::vector<uint16_t> components;
    } cases[] = {
        {"blend black white 0.5",
         UColor::UColorBlend(rgb(0, 0, 0), rgb(255, 255, 255), 0.5f),
         {0x7F80, 0x7F80, 0x7F80}},
        {"blend at 0", UColor::UColorBlend(rgb(10, 20, 30), rgb(255, 255, 255), 0.0f), {0x0A00, 0x1400, 0x1E00}},
        {"blend at 1", UColor::UColorBlend(rgb(10, 20, 30), rgb(255, 255, 255), 1.0f), {0xFF00, 0xFF00, 0xFF00}},
        {"scale black 1.5", rgb(0, 0, 0).scaleLightness(1.5f), {0x7F00, 0x7F00, 0x7F00}},
        {"scale lightness 200 by 1.5", lightness200.scaleLightness(1.5f), {0xFF00, 0xFF00, 0xFF00}},
        {"invert grey", rgb(128, 128, 128).invert(), {0x7F00, 0x7F00, 0x7F00}},
        {"invert white", rgb(255, 255, 255).invert(), {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(componentsOf(c.result), c.components) << c.what;

    int32_t hue = -1, lightness = -1, saturation = -1;
    rgb(255, 0, 0).getHLS(hue, lightness, saturation);
    // Lightness is the mean of the largest and smallest channel, rounded down: (255 + 0) / 2 =
    // 127.
    EXPECT_EQ((std::vector<int32_t>{hue, lightness, saturation}), (std::vector<int32_t>{0, 127, 255}));
    rgb(90, 90, 90).getHLS(hue, lightness, saturation);
    EXPECT_EQ(hue, 0);
    EXPECT_EQ(saturation, 0);

    UColor hsv;
    hsv.setHSV(0, 255, 255);
    EXPECT_EQ(componentsOf(hsv), (std::vector<uint16_t>{0xFF00, 0, 0}));
    // Without saturation the hue has no effect and each channel takes the value, 100 = 0x64.
    for (int32_t anyHue : {0, 77, 255})
    {
        hsv.setHSV(anyHue, 0, 100);
        EXPECT_EQ(componentsOf(hsv), (std::vector<uint16_t>{0x6400, 0x6400, 0x6400})) << anyHue;
    }
    // The hue circle has 256 steps in six sectors, so 128 * 6 / 256 = 3 with no remainder.
    hsv.setHSV(128, 255, 255);  // sector 3 at its start: cyan
    EXPECT_EQ(componentsOf(hsv), (std::vector<uint16_t>{0, 0xFF00, 0xFF00}));
    int32_t value = 0;
    rgb(0, 255, 0).getHSV(hue, saturation, value);
    EXPECT_EQ((std::vector<int32_t>{hue, saturation, value}), (std::vector<int32_t>{85, 255, 255}));
}

TEST(UColor, NamedIndexOutsideTheTableGivesBlack)
{
    // A bad index overwrites the old colour with black rather than leaving it, and its name is a
    // fixed text, not null.
    for (int32_t index : {-1, 33, 1000})
    {
        UColor color = UColor::UColorRGB16(1, 2, 3);
        color.setNamed(index);
        EXPECT_EQ(componentsOf(color), (std::vector<uint16_t>{0, 0, 0})) << index;
        EXPECT_STREQ(UColor::getColorName(index), "Unknown Color") << index;
    }
    EXPECT_STREQ(UColor::getColorName(13), "Light Red");
}

// A name is translated on its first read and then kept. A test that read entry 26 earlier in the
// same process would fix the English text and make this one fail.
TEST(UColor, ColourNamesAreTranslatedOnceOnFirstRead)
{
    // Only this case reads the names of "Dark Yellow" and "Dark Magenta".
    struct German : ILanguageService
    {
        int32_t getLanguage() override { return 2; }
        int32_t detectSystemLanguage() override { return 2; }
        const char* lookupTranslation(const char* text) override
        {
            return std::string(text) == "Dark Yellow" ? "Dunkelgelb" : text;
        }
    } german;
    ILanguageService* previous = ULanguageInfo::setService(&german);
    EXPECT_STREQ(UColor::getColorName(26), "Dunkelgelb");
    EXPECT_STREQ(UColor::getColorName(23), "Dark Magenta");
    // The service is a local object, so the previous one must be back before the test returns, or
    // a dangling pointer would stay installed.
    ULanguageInfo::setService(previous);
    // The language changed: the names already read stay as they were.
    EXPECT_STREQ(UColor::getColorName(26), "Dunkelgelb");
}

TEST(UColor, SkinColoursFallBackToTheNamedColour)
{
    // With no lookup installed, the name is ignored and index 12 decides. That holds only while
    // other tests restore the lookup, as this one does at its end.
    EXPECT_TRUE(UColor::UColorFromSkin("Panel", 12).equals(UColor::UColorNamed(12)));
    auto lookup = [](const char* name, UColor& out)
    {
        if (std::string(name) != "Panel")
            return false;
        out = UColor::UColorRGB16(0x1234, 0x5678, 0x9ABC);
        return true;
    };
    UColor::SkinColorLookup previous = UColor::setSkinColorLookup(lookup);
    EXPECT_EQ(componentsOf(UColor::UColorFromSkin("Panel", 12)), (std::vector<uint16_t>{0x1234, 0x5678, 0x9ABC}));
    EXPECT_TRUE(UColor::UColorFromSkin("Other", 1).equals(UColor::UColorNamed(1)));
    UColor::setSkinColorLookup(previous);
}

TEST(UColorSpace, CurrentColourSpaceMakesPlatformColours)
{
    EXPECT_EQ(UColor::UColorNamed(1).createCGColor(1.0f), nullptr);
    {
        CmRef<UColorSpace> space = CmRef<UColorSpace>::adopt(new UColorSpace);
        // The constructor makes the new space current and its destruction clears that again, as
        // the check after the block confirms. Without a current space, createCGColor returns null.
        EXPECT_EQ(UColorSpace::current, space.get());
        // The headless screen is 32 bits deep.
        EXPECT_EQ(space->getDepth(), 32);
        // 2^32 does not fit in 32 bits, so the count is the largest uint32_t instead.
        EXPECT_EQ(space->getNumColors(), 0xFFFFFFFFu);
        int16_t size = 0, type = 0, count = 0, componentSize = 0;
        space->getPixelFormat(size, type, count, componentSize);
        EXPECT_EQ((std::vector<int16_t>{size, count, componentSize}), (std::vector<int16_t>{32, 3, 8}));

        CmRef<PlatformColor> white = CmRef<PlatformColor>::adopt(UColor::UColorNamed(1).createCGColor(1.0f));
        ASSERT_TRUE(white);
        EXPECT_EQ(white->getColorSpace(), space->getCGColorSpace());
        const float* components = white->getComponents();
        // Components are divided by 65536: 0xFF00 / 65536 = 0.99609375, so white stays just below
        // 1.0. A float holds this value exactly, which makes the direct comparison valid.
        EXPECT_EQ((std::vector<float>(components, components + 4)),
                  (std::vector<float>{0.99609375f, 0.99609375f, 0.99609375f, 1.0f}));
    }
    EXPECT_EQ(UColorSpace::current, nullptr);
}

TEST(UColorSpace, DepthIsThatOfTheDeepestActiveScreen)
{
    auto screen = [](bool isScreen, bool active, int16_t size)
    {
        PlatformDisplay display;
        display.isScreen = isScreen;
        display.isActive = active;
        display.pixelSize = size;
        return display;
    };
    // Depth does not go below 8, so an empty list and a 4-bit screen both give 256 colours. In the
    // third case both 32-bit entries are skipped, one being inactive and the other not a screen,
    // which leaves 16 bits and 2^16 = 65536 colours.
    const struct
    {
        std::vector<PlatformDisplay> displays;
        int32_t depth;
        uint32_t numColors;
    } cases[] = {
        {{}, 8, 256},
        {{screen(true, true, 4)}, 8, 256},
        {{screen(true, true, 16), screen(true, false, 32), screen(false, true, 32)}, 16, 65536},
        {{screen(true, true, 16), screen(true, true, 32)}, 32, 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
    {
        PlatformDisplays::setDisplaysOverride(&c.displays);
        CmRef<UColorSpace> space = CmRef<UColorSpace>::adopt(new UColorSpace);
        EXPECT_EQ(space->getDepth(), c.depth);
        EXPECT_EQ(space->getNumColors(), c.numColors);
    }
    // The override was given an address inside the local table, so it is removed before the table
    // goes out of scope.
    PlatformDisplays::setDisplaysOverride(nullptr);
}

TEST(UColorValue, FillsAndTakesColours)
{
    UColorValue value;
    value.setValue(0xFF8000);
    // Non-zero low bytes at the start show that getColor replaces whole components.
    UColor color = UColor::UColorRGB16(1, 2, 3);
    EXPECT_TRUE(value.getColor(color));
    EXPECT_EQ(color.getRGB24(), 0xFF8000u);
    EXPECT_EQ(componentsOf(color), (std::vector<uint16_t>{0xFF00, 0x8000, 0}));

    value.setColor(UColor::UColorRGB16(0x12FF, 0x3400, 0x56AB));
    // Low bytes are cut off, not rounded: 0x12FF gives 0x12 and 0x56AB gives 0x56.
    EXPECT_EQ(value.getValue(), 0x123456);
}
