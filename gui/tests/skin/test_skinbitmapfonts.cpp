// Bitmap font resources: the writing direction from the element's data, the
// font cached on first request, and the character width text.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/object/cmcast.h"
#include "base/streams/fmemorystream.h"
#include "gui/bitmaps/ubitmapfont.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/skin/resources/fbitmapfontnode.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/tests/skin/skintesthelpers.h"

using namespace skinload;

TEST_F(SkinImageTest, BitmapFontDirectionComesFromTheData)
{
    // The test works on a copy of the skin, because it adds an image folder to it.
    std::string folder = copySkin("derived");
    fs::create_directory(folder + "/images");
    fs::copy_file(std::string(ORV_SOURCE_DIR) + "/gui/tests/data/images/rgba3x2.png", folder + "/images/wide.png");
    FNPath path = nativeFile(folder + "/skin.xml");
    UIWizard* wizard = UIWizard::getInstance();
    ASSERT_TRUE(wizard->loadFromPath(&path)) << wizard->getErrorText();
    UIDescription* description = wizard->getDescription();

    UBitmapFont* upward = description->getBitmapFont("upward");
    // The direction shows in the concrete class of the font, so the casts stand in for a getter.
    EXPECT_NE(cmCast<UBitmapFontBT>(upward), nullptr);
    EXPECT_EQ(description->getBitmapFont("upward"), upward);  // cached
    // Only "bottom-top" alone writes upwards.
    for (const char* name : {"downward", "both"})
    {
        UBitmapFont* font = description->getBitmapFont(name);
        EXPECT_NE(cmCast<UBitmapFontLR>(font), nullptr) << name;
        EXPECT_EQ(cmCast<UBitmapFontBT>(font), nullptr) << name;
    }
    EXPECT_EQ(description->getBitmapFont("stripless"), nullptr);
    EXPECT_EQ(description->getBitmapFont("nosuch"), nullptr);
}

TEST(SkinBitmapFontNodes, CharacterWidthsAttributesAndCompiledForm)
{
    // Four 10-pixel cells.
    auto strip = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(40, 10), 32));
    struct Case
    {
        const char* widths;
        const char* text;
        int32_t width;
    };
    // An entry counts only once "," or ";" closes it, so "a=5" leaves the cell width of 10. A
    // decimal up to 1.0 is a share of the cell: 0.5 of 10 is 5. Above that it is pixels with the
    // fraction dropped, so 2.5 gives 2. An entry without a number changes nothing, and "ab" adds 5
    // and 5.
    const Case cases[] = {
        {"a=5;", "a", 5},      {"b=0.5,", "b", 5}, {"c=1.0;", "c", 10},      {"d=2.5;", "d", 2},       {"a=5", "a", 10},
        {"a = 7 px;", "a", 7}, {"a=x;", "a", 10},  {"a=5;b=0.5,c", "c", 10}, {"a=5;b=0.5,", "ab", 10},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new font, since widths applied to a shared one would carry over into
        // the next case.
        CmRef<UBitmapFont> font =
            CmRef<UBitmapFont>::adopt(UBitmapFont::create(strip.get(), "abcd", 4, 0, UBitmapFont::kLeftToRight));
        ASSERT_NE(font.get(), nullptr);
        FBitmapFontNode::applyCharWidths(*font, c.widths);
        EXPECT_EQ(font->getTextWidth(c.text), c.width) << c.widths << " " << c.text;
    }

    FBitmapFontNode node;
    CmRef<FSkinAttributeList> in = CmRef<FSkinAttributeList>::adopt(makeAttributes(
        {{"name", "f"}, {"bitmap", "strip"}, {"chars", "standard"}, {"columns", "#10"}, {"givenwidth", "x"}}));
    node.readAttributes(*in);
    // "#10" is hexadecimal, hence 16. The given width "x" holds no number and reads as 0.
    EXPECT_EQ(node.getColumns(), 16);
    EXPECT_EQ(node.getGivenWidth(), 0);
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    ASSERT_TRUE(node.writeBinary(*stream));
    stream->seek(0, 0);
    FBitmapFontNode copy;
    ASSERT_TRUE(copy.readBinary(*stream));
    FSkinAttributeList out;
    // The attributes are written from the copy, so these checks cover the compiled record as well
    // as the writer.
    copy.writeAttributes(out);
    EXPECT_STREQ(getAttribute(out, "bitmap"), "strip");
    EXPECT_STREQ(getAttribute(out, "chars"), "standard");
    // Columns are written in decimal although they were read in hexadecimal.
    EXPECT_STREQ(getAttribute(out, "columns"), "16");
    FBitmapFontNode fresh;
    CmRef<FSkinAttributeList> none = CmRef<FSkinAttributeList>::adopt(makeAttributes({{"name", "g"}}));
    fresh.readAttributes(*none);
    // Without the attribute a font has one column, not zero.
    EXPECT_EQ(fresh.getColumns(), 1);
}
