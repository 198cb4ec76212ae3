// The fonts of the skin's "font" elements over a fixture font folder that
// holds DejaVu Sans Mono Bold alone, so that "DejaVu Sans Mono" is a family
// that no face has as its full name: a view's enclosing font takes a named
// font first, then a font family, then the scheme's font of the element's
// name; the scheme's own font entries take a family before a named font.

#include <gtest/gtest.h>

#include <string>

#include "base/object/cmref.h"
#include "gui/drawing/ucolor.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/settings/fschemeentrynodes.h"
#include "gui/skin/tree/fsectionnodes.h"
#include "gui/skinbuilder/skinfonts.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/skin/skinnodehelpers.h"

namespace
{

class SkinFontTest : public ::testing::Test
{
protected:
    SkinFontTest() : saved(UScheme::setCurrentScheme(scheme.get())) {}
    ~SkinFontTest() override { UScheme::setCurrentScheme(saved); }

    FixtureFonts fonts{"/gui/tests/data/fontfamilies"};
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    UScheme* saved;
};

}  // namespace

TEST_F(SkinFontTest, AFontElementTakesANamedFontThenAFamilyThenTheSchemesFont)
{
    const uint32_t boldFace = FixtureFonts::idOf("DejaVu Sans Mono Bold");
    ASSERT_NE(boldFace, 0u);
    const UFont label = *scheme->getFont(UScheme::fontIndexFromName("label"));
    struct Case
    {
        const char* what;
        const char* name;
        const char* face;
        bool found;
        std::string fontName;
        uint32_t id;
        int32_t size;
    };
    const Case cases[] = {
        {"a full name", "", "DejaVu Sans Mono Bold", true, "DejaVu Sans Mono Bold", boldFace, 17},
        {"a family only", "", "Nonesuch, DejaVu Sans Mono", true, "DejaVu Sans Mono", boldFace, 17},
        {"a full name before a family", "", "DejaVu Sans Mono, DejaVu Sans Mono Bold", true, "DejaVu Sans Mono Bold",
         boldFace, 17},
        {"unknown, named after a scheme font", "label", "Nonesuch", true, label.getName(), label.getFontId(),
         label.getSize()},
        {"unknown", "", " Nonesuch , ", false, "", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto node = readSkinNode<FFontNode>(
            {{"name", c.name}, {"face", c.face}, {"size", "17"}, {"style", "bold"}, {"color", "#102030"}});
        UFont font = UFont::UFontWithId(7, "unchanged", 9, 0, 0, 1.0f);
        ASSERT_EQ(getFontOfNode(node.get(), &font), c.found);
        if (!c.found)
        {
            EXPECT_STREQ(font.getName(), "unchanged");
            continue;
        }
        EXPECT_EQ(font.getName(), c.fontName);
        EXPECT_EQ(font.getFontId(), c.id);
        EXPECT_EQ(font.getSize(), c.size);
        EXPECT_EQ(font.getStyle(), 1);
        EXPECT_EQ(font.getColor().getRGB24(), 0x102030u);
    }
}

TEST_F(SkinFontTest, TheSchemeTakesAFamilyBeforeANamedFont)
{
    const std::string before = scheme->getFont(UScheme::fontIndexFromName("tinylabel"))->getName();
    FSchemeNode section;
    const struct
    {
        const char* name;
        const char* face;
    } entries[] = {
        {"data", "DejaVu Sans Mono Bold, DejaVu Sans Mono"},
        {"smalldata", "DejaVu Sans Mono Bold"},
        {"tinylabel", "Nonesuch"},
    };
    for (const auto& entry : entries)
        section.addChild(readSkinNode<FFontNode>({{"name", entry.name}, {"face", entry.face}}).release());
    ASSERT_TRUE(scheme->loadFromSkin(&section));
    EXPECT_STREQ(scheme->getFont(UScheme::fontIndexFromName("data"))->getName(), "DejaVu Sans Mono");
    EXPECT_STREQ(scheme->getFont(UScheme::fontIndexFromName("smalldata"))->getName(), "DejaVu Sans Mono Bold");
    EXPECT_EQ(scheme->getFont(UScheme::fontIndexFromName("tinylabel"))->getName(), before) << "no face known";
}
