/*
 * Checks font registration, name lookup, metrics, aliases and text layout against DejaVu fonts
 * kept in the source tree. The font tests take the system fonts out through a scoped guard,
 * activate a folder, list what it gave and resolve ids by full name; those ids then feed the
 * metrics and layout calls. The set of active fonts is process-wide state, so guard, activation
 * and listing have to come in that order. The alias checks need no font at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/fonts/platformfonts.h"
#include "platform/fonts/platformtextlayout.h"

namespace
{

const std::string kFixtureFonts = std::string(ORV_SOURCE_DIR) + "/gui/tests/data/fonts";

// Only the fixture fonts for the length of a test.
class FixtureFontsOnly
{
public:
    // Goes first in a test: setting this to false also drops folders activated earlier, as the
    // first test shows by calling it a second time and finding the list empty.
    FixtureFontsOnly() { PlatformFonts::setSystemFontsIncluded(false); }
    // As a destructor this also runs when a failed ASSERT leaves the test early, so later tests
    // get the system fonts back.
    ~FixtureFontsOnly() { PlatformFonts::setSystemFontsIncluded(true); }
    // A copy would bring the system fonts back at its own end, while the first guard is still in
    // scope.
    FixtureFontsOnly(const FixtureFontsOnly&) = delete;
    FixtureFontsOnly& operator=(const FixtureFontsOnly&) = delete;
};

// Compares full names exactly, case included, and gives the first match.
uint32_t idNamed(const std::vector<PlatformFontInfo>& fonts, const char* name)
{
    for (const PlatformFontInfo& font : fonts)
        if (font.fullName == name)
            return font.id;
    // 0 can stand for "not found" because the first test checks that no listed font has that id.
    return 0;
}

}  // namespace

TEST(PlatformFonts, ActivatedFolderGivesStableIdsAndNames)
{
    FixtureFontsOnly only;
    EXPECT_TRUE(PlatformFonts::listFonts().empty());
    // A folder that does not exist and a null path are both reported as failures; neither may end
    // the test, since the real folder follows.
    EXPECT_FALSE(PlatformFonts::activateFolder((std::string(ORV_SOURCE_DIR) + "/no/such/folder").c_str()));
    EXPECT_FALSE(PlatformFonts::activateFolder(nullptr));
    ASSERT_TRUE(PlatformFonts::activateFolder(kFixtureFonts.c_str()));

    // Held by value, so these ids outlive the reset below and can be compared with the new ones.
    const std::vector<PlatformFontInfo> fonts = PlatformFonts::listFonts();
    // The sets collapse duplicates: if two faces shared an id, two names would still be there but
    // ids would have one entry.
    std::set<std::string> names;
    std::set<uint32_t> ids;
    for (const PlatformFontInfo& font : fonts)
    {
        names.insert(font.fullName);
        ids.insert(font.id);
    }
    EXPECT_EQ(names, (std::set<std::string>{"DejaVu Sans", "DejaVu Sans Mono"}));
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids.count(0), 0u);

    // A fresh configuration gives the same ids.
    PlatformFonts::setSystemFontsIncluded(false);
    // Shows that the reset really emptied the list; otherwise the comparison below would only look
    // at the same configuration twice.
    EXPECT_TRUE(PlatformFonts::listFonts().empty());
    PlatformFonts::activateFolder(kFixtureFonts.c_str());
    EXPECT_EQ(idNamed(PlatformFonts::listFonts(), "DejaVu Sans"), idNamed(fonts, "DejaVu Sans"));
}

// A family stands for its regular upright face (DejaVu Sans Mono's Book, not
// its Bold, whichever folder comes first); names compare ignoring case, and
// a face's full name is no family.
TEST(PlatformFonts, AFamilyNamesItsRegularFace)
{
    FixtureFontsOnly only;
    // This folder supplies the Bold face and goes in first, so a lookup that simply took the first
    // face of the family would return Bold and fail.
    ASSERT_TRUE(
        PlatformFonts::activateFolder((std::string(ORV_SOURCE_DIR) + "/gui/tests/data/fontfamilies/fonts").c_str()));
    ASSERT_TRUE(PlatformFonts::activateFolder(kFixtureFonts.c_str()));
    const std::vector<PlatformFontInfo> fonts = PlatformFonts::listFonts();
    // Bold has to be present for its row below to mean something: the 0 expected there must come
    // from the name not being a family, not from a font that is absent.
    ASSERT_NE(idNamed(fonts, "DejaVu Sans Mono Bold"), 0u);
    const struct
    {
        const char* name;
        // The expected id, looked up in the list because ids are not known beforehand; 0 means
        // that no family has the name. "DejaVu" shows that the start of a family name is not
        // enough.
        uint32_t id;
    } cases[] = {
        {"DejaVu Sans Mono", idNamed(fonts, "DejaVu Sans Mono")},
        {"dejavu sans", idNamed(fonts, "DejaVu Sans")},
        {"DejaVu Sans Mono Bold", 0},
        {"DejaVu", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlatformFonts::findFamily(c.name), c.id) << c.name;
    EXPECT_EQ(PlatformFonts::findFamily(nullptr), 0u);
}

TEST(PlatformFonts, MetricsAreAtSizeOne)
{
    FixtureFontsOnly only;
    PlatformFonts::activateFolder(kFixtureFonts.c_str());
    const std::vector<PlatformFontInfo> fonts = PlatformFonts::listFonts();

    // DejaVu's design: 2048 units per em, ascender 1901, descender -483.
    for (const char* name : {"DejaVu Sans", "DejaVu Sans Mono"})
    {
        PlatformFontMetrics metrics;
        ASSERT_TRUE(PlatformFonts::getHorizontalMetrics(idNamed(fonts, name), metrics)) << name;
        // Values are fractions of the em: 1901 / 2048 is about 0.928, and -483 / 2048 about
        // -0.236, negative because the descent lies below the baseline.
        EXPECT_NEAR(metrics.ascent, 1901.0f / 2048.0f, 1e-5) << name;
        EXPECT_NEAR(metrics.descent, -483.0f / 2048.0f, 1e-5) << name;
        EXPECT_GE(metrics.leading, 0.0f) << name;
        EXPECT_GT(metrics.maxAdvanceWidth, 0.5f) << name;
        EXPECT_GT(metrics.capHeight, metrics.xHeight) << name;
        EXPECT_GT(metrics.xHeight, 0.3f) << name;
        // Negative for the same reason as the descent: the underline sits below the baseline.
        EXPECT_LT(metrics.underlinePosition, 0.0f) << name;
        EXPECT_GT(metrics.underlineThickness, 0.0f) << name;
        EXPECT_EQ(metrics.italicAngle, 0.0f) << name;
    }
    PlatformFontMetrics mono;
    PlatformFonts::getHorizontalMetrics(idNamed(fonts, "DejaVu Sans Mono"), mono);
    // 1233 / 2048 is about 0.602 em.
    EXPECT_NEAR(mono.avgAdvanceWidth, 1233.0f / 2048.0f, 1e-5);  // every glyph is as wide

    PlatformFontMetrics unknown;
    // A value that must disappear: a failed query resets the metrics to zero instead of leaving
    // the caller's old numbers.
    unknown.ascent = 5;
    EXPECT_FALSE(PlatformFonts::getHorizontalMetrics(12345, unknown));
    EXPECT_EQ(unknown.ascent, 0.0f);
}

TEST(PlatformFonts, AliasesStandForTheMacFaces)
{
    const struct
    {
        const char* name;
        const char* alias;
    } cases[] = {
        {"Lucida Grande", "DejaVu Sans"},
        {"lucida grande", "DejaVu Sans"},
        {"Monaco", "DejaVu Sans Mono"},
        {"Helvetica", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
        {"Times", "Liberation Serif"},
        {"Osaka", "IPA Gothic"},
        {"Geneva", "DejaVu Sans"},
        {"Courier", "DejaVu Sans Mono"},
        {"Times Roman", "Liberation Serif"},
        {"Symbol", "DejaVu Sans"},
        {"Times New Roman", nullptr},
        {"Lucida", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        const char* alias = PlatformFonts::findAlias(c.name);
        const char* label = c.name ? c.name : "(null)";
        // Text is compared by content; the rows without an alias need a check of the pointer
        // itself.
        if (c.alias)
            EXPECT_STREQ(alias, c.alias) << label;
        else
            EXPECT_EQ(alias, nullptr) << label;
    }
    EXPECT_STREQ(PlatformFonts::getUIFontName(), "Lucida Grande");
}

TEST(PlatformTextLayout, LayoutsMeasureInTheirFaceAndSize)
{
    FixtureFontsOnly only;
    PlatformFonts::activateFolder(kFixtureFonts.c_str());
    const std::vector<PlatformFontInfo> fonts = PlatformFonts::listFonts();

    PlatformTextLayout::Style style;
    style.fontId = 12345;
    // An unknown font id gives no layout instead of one in some substitute face.
    EXPECT_EQ(PlatformTextLayout::create(style), nullptr);

    // Builds a new layout for each call and returns its width in pixels. -1 marks a layout that
    // could not be made, after the failure has been recorded.
    auto widthOf = [&](const char* face, float size, const char* text)
    {
        PlatformTextLayout::Style faceStyle;
        faceStyle.fontId = idNamed(fonts, face);
        faceStyle.size = size;
        std::unique_ptr<PlatformTextLayout> layout = PlatformTextLayout::create(faceStyle);
        EXPECT_NE(layout, nullptr) << face;
        if (!layout)
            return -1;
        int32_t width = 0;
        int32_t height = 0;
        layout->getPixelSize(width, height);
        // A layout has no width until it gets text, so the second measurement below comes from
        // setText alone.
        EXPECT_EQ(width, 0);
        layout->setText(text);
        layout->getPixelSize(width, height);
        EXPECT_GT(height, 0);
        return width;
    };
    // A monospaced face: 10 characters of 1233/2048 em each.
    EXPECT_NEAR(widthOf("DejaVu Sans Mono", 20.0f, "iiiiiiiiii"), 10 * 20 * 1233.0 / 2048.0, 1.0);
    // 10 * 40 * 1233 / 2048 is about 240.8, twice the width at size 20; the tolerance of 1 leaves
    // room for whole pixels. Using "W" here and "i" above shows that the letter makes no
    // difference.
    EXPECT_NEAR(widthOf("DejaVu Sans Mono", 40.0f, "WWWWWWWWWW"), 10 * 40 * 1233.0 / 2048.0, 1.0);
    // The proportional face sets "i" narrower than "W".
    EXPECT_LT(widthOf("DejaVu Sans", 20.0f, "iiiiiiiiii"), widthOf("DejaVu Sans", 20.0f, "WWWWWWWWWW"));
    // A character the face lacks still takes room (fallback or a missing-glyph box).
    EXPECT_GT(widthOf("DejaVu Sans", 20.0f, "\xE6\x97\xA5"), 0);
}
