/*
 * Checks how a font gets its id, name, metrics and text layout from the font table, the
 * standard-font ids and the shared layout cache. Those three are process-wide state, so each case
 * builds a FixtureFonts first and reads ids or layouts only while it lives. The standard ids stay
 * classic until initStandardFontIds runs, which is why the cases that check resolved ids call it
 * first. The last case also runs the registered shut-down hooks, to show that a second start works
 * from empty state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/fhooklists.h"
#include "base/hooks/fterminator.h"
#include "base/object/cmref.h"
#include "gui/fonts/ufont.h"
#include "gui/fonts/ufonttable.h"
#include "gui/fonts/utextlayout.h"
#include "gui/tests/fonts/fixturefonts.h"

namespace
{

// The id is looked up at the call, so a FixtureFonts must be alive; without one of its faces the
// id would be 0.
UFont sansFont(int32_t size = 12, int16_t style = 0)
{
    return UFont::UFontWithId(FixtureFonts::idOf("DejaVu Sans"), "DejaVu Sans", size, style, 0, 1.0f);
}

// Measures by putting the text into the layout itself. Layouts are shared through the cache, so
// this replaces the text for every font that holds the same one.
int32_t widthOf(UTextLayout* layout, const char* text)
{
    int32_t width = 0;
    int32_t height = 0;
    layout->getLayout()->setText(text);
    layout->getLayout()->getPixelSize(width, height);
    return width;
}

}  // namespace

TEST(UFont, LayoutCacheKeysOnSizeVisibleStyleNameAndColour)
{
    FixtureFonts fixture;
    UFont plain = sansFont();
    UTextLayout* layout = plain.getTextLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_GT(widthOf(layout, "Hello"), 0);

    UFont opaqueScaled = sansFont();
    opaqueScaled.setMode(UFont::kOpaque);
    opaqueScaled.setScale(2.0f);
    // The id belongs to the Mono face but the name does not: that it still shares the layout shows
    // that the cache goes by name, not by id.
    UFont otherId = UFont::UFontWithId(FixtureFonts::idOf("DejaVu Sans Mono"), "DejaVu Sans", 12, 0, 0, 1.0f);
    UFont red = sansFont();
    red.setColor(UColor::UColorNamed(12));
    const struct
    {
        const char* what;
        UFont font;
        bool shared;
    } cases[] = {
        {"mode and scale", opaqueScaled, true},
        {"same name, other id", otherId, true},
        {"style 0x08", sansFont(12, 0x08), true},
        {"style 0x40", sansFont(12, 0x40), true},
        {"colour", red, false},
        {"bold", sansFont(12, UFont::kBold), false},
        {"size", sansFont(13), false},
    };
    for (const auto& c : cases)
    {
        UFont font = c.font;
        UTextLayout* found = font.getTextLayout();
        ASSERT_NE(found, nullptr) << c.what;
        // Equal pointers mean one cache entry. Mode, scale, id and the style bits 0x08 and 0x40
        // lead back to the plain font's layout; colour, bold and size each make a new one.
        EXPECT_EQ(found == layout, c.shared) << c.what;
        EXPECT_EQ(font.getTextLayout(), found) << c.what;
    }
    // One entry for the plain font and one each for colour, bold and size 13. The count has to
    // come before the size 24 layout below, which would make it five.
    EXPECT_EQ(UTextLayout::getCacheCount(), 4);

    // The layout draws at the font's size.
    const int32_t small = widthOf(layout, "Hello world");
    const int32_t large = widthOf(sansFont(24).getTextLayout(), "Hello world");
    // Widths are whole pixels, so doubling the small one doubles its rounding too; the tolerance
    // of 2 takes that up.
    EXPECT_NEAR(large, 2 * small, 2);
}

TEST(UFont, DefaultFontTakesTheStandardFont)
{
    FixtureFonts fixture;
    UFont font;
    // The layout is asked for before the id and name are read, and afterwards the font carries
    // those of the standard font.
    ASSERT_NE(font.getTextLayout(), nullptr);
    UFontDesc* standard = UFontTable::instance()->getStandardFont();
    EXPECT_EQ(font.getFontId(), standard->getFontId());
    EXPECT_STREQ(font.getName(), "DejaVu Sans");
    EXPECT_GT(font.getMetrics()->values.ascent, 0.5f);
}

TEST(UFont, WithoutAnyFontNoLayoutIsMade)
{
    FixtureFonts fixture(false);
    EXPECT_EQ(UFontTable::instance()->getFontCount(), 0);
    UFont font;
    EXPECT_EQ(font.getTextLayout(), nullptr);
    EXPECT_EQ(font.getFontId(), 0u);
    // Even with an empty table getMetrics gives an object to read, with its values at zero, while
    // getTextLayout gives null.
    EXPECT_EQ(font.getMetrics()->values.ascent, 0.0f);
}

TEST(UFont, StandardFontsResolveThroughTheTable)
{
    FixtureFonts fixture;
    UFont::initStandardFontIds();
    const uint32_t sans = FixtureFonts::idOf("DejaVu Sans");
    // "System" takes the UI font, "Geneva" and "Courier" the faces standing
    // in for them (through their aliases); the faces standing in for
    // "Helvetica" and "Times Roman" are not in the fixture, so they keep
    // their classic ids.
    EXPECT_EQ(UFont::getStandardFontId(ULanguageInfo::kEnglish, 0), sans);
    EXPECT_EQ(UFont::getStandardFontId(ULanguageInfo::kEnglish, 1), sans);
    EXPECT_EQ(UFont::getStandardFontId(ULanguageInfo::kEnglish, 2), 21u);
    EXPECT_EQ(UFont::getStandardFontId(ULanguageInfo::kEnglish, 3), FixtureFonts::idOf("DejaVu Sans Mono"));
    EXPECT_EQ(UFont::getStandardFontId(ULanguageInfo::kEnglish, 4), 20u);

    // Index 0 and the indexes outside the table, on either side, all end at entry 0: its name is
    // "Chicago" and its id the one "System" resolved to.
    for (int32_t index : {0, 6, 100, -1})
    {
        UFont font = UFont::UFontStandard(index, 10, 0, 0, 1.0f);
        EXPECT_EQ(font.getFontId(), sans) << index;
        EXPECT_STREQ(font.getName(), "Chicago") << index;
    }
    UFont helvetica;
    helvetica.setStandardFont(2);
    EXPECT_EQ(helvetica.getFontId(), 21u);
    EXPECT_STREQ(helvetica.getName(), "Helvetica");

    // From here to the end of the case the language is Japanese, which turns the name at index 2
    // from "Helvetica" into "Osaka".
    FixedLanguage japanese(ULanguageInfo::kJapanese);
    UFont osaka;
    osaka.setStandardFont(2);
    EXPECT_STREQ(osaka.getName(), "Osaka");

    const struct
    {
        const char* name;
        int32_t index;
    } names[] = {{"System", 0}, {"Geneva", 1}, {"Helvetica", 2},    {"Courier", 3}, {"Times", 4},
                 {"Symbol", 5}, {"times", -1}, {"Times Roman", -1}, {"", -1},       {nullptr, -1}};
    // The match is exact and case-sensitive: "Times" is 4, but "times" and "Times Roman" give -1,
    // as do an empty and a null name.
    for (const auto& c : names)
        EXPECT_EQ(UFont::standardFontIndex(c.name), c.index) << (c.name ? c.name : "(null)");
    EXPECT_STREQ(UFont::standardFontName(4), "Times");
    EXPECT_EQ(UFont::standardFontName(6), nullptr);
}

TEST(UFont, CopiesShareMetricsUntilTheIdChanges)
{
    FixtureFonts fixture;
    UFont font = sansFont();
    UFontMetrics* sansMetrics = font.getMetrics();
    // Metrics are fractions of the font size, not pixels: 1901 of 2048 units is about 0.928. That
    // is why the copy resized to 30 can share them below.
    EXPECT_NEAR(sansMetrics->values.ascent, 1901.0f / 2048.0f, 1e-4);
    EXPECT_LT(sansMetrics->values.descent, 0.0f);

    UFont copy(font);
    UFont resized = UFont::UFontResized(font, 30);
    EXPECT_EQ(copy.getMetrics(), sansMetrics);
    EXPECT_EQ(resized.getMetrics(), sansMetrics);
    EXPECT_EQ(resized.getSize(), 30);
    // Assigning a font to itself must leave it holding the same metrics object.
    UFont& self = font;
    font = self;
    EXPECT_EQ(font.getMetrics(), sansMetrics);

    font.setFontId(FixtureFonts::idOf("DejaVu Sans Mono"), "DejaVu Sans Mono");
    UFontMetrics* monoMetrics = font.getMetrics();
    EXPECT_NE(monoMetrics, sansMetrics);
    EXPECT_NE(monoMetrics->values.avgAdvanceWidth, sansMetrics->values.avgAdvanceWidth);
    // Changing the id moves only this font to other metrics; the copy made earlier keeps the old
    // object.
    EXPECT_EQ(copy.getMetrics(), sansMetrics);
    EXPECT_TRUE(copy.sameFontId(resized));
    EXPECT_FALSE(copy.sameFontId(font));

    font.addStyle(UFont::kBold | UFont::kItalic);
    font.removeStyle(UFont::kBold);
    EXPECT_EQ(font.getStyle(), UFont::kItalic);
}

namespace
{

// Runs the fonts' shut-down hooks as the program registered them, in their
// order.
void shutDownFonts()
{
    int32_t found = 0;
    for (const CmLinkedList::Node* node = getGlobalHookLists().registeredTerminators->getHead(); node;
         node = node->next)
    {
        const auto* hook = static_cast<const FTerminator*>(node->element);
        // A hook may have no name, and a std::string must not be built from null.
        const std::string name = hook->getName() ? hook->getName() : "";
        if (name != "UFont" && name != "UFontTable")
            continue;
        ++found;
        EXPECT_TRUE(hook->call()) << name;
    }
    // Both hooks have to be met, or a missing registration would let the case pass without
    // shutting anything down.
    EXPECT_EQ(found, 2);
}

}  // namespace

TEST(UFont, ShutDownEmptiesTheCacheAndASecondStartRebuilds)
{
    FixtureFonts fixture;
    // Other cases may have made layouts: start as a first start does.
    shutDownFonts();
    UFont::initStandardFontIds();
    UFont font;
    ASSERT_NE(font.getTextLayout(), nullptr);
    // Exactly one layout shows that the cache was empty before this font asked for its own.
    EXPECT_EQ(UTextLayout::getCacheCount(), 1);
    EXPECT_EQ(UFont::getStandardFontId(ULanguageInfo::kEnglish, 0), FixtureFonts::idOf("DejaVu Sans"));

    shutDownFonts();
    EXPECT_EQ(UTextLayout::getCacheCount(), 0);
    EXPECT_EQ(UFont::getStandardFontId(ULanguageInfo::kEnglish, 0), 0u);

    // The next start finds a fresh table and makes new layouts.
    UFont::initStandardFontIds();
    UFont again;
    ASSERT_NE(again.getTextLayout(), nullptr);
    EXPECT_EQ(again.getFontId(), FixtureFonts::idOf("DejaVu Sans"));
    EXPECT_EQ(UFontTable::instance()->getFontCount(), 2);
}
