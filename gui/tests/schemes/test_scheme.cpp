/*
 * Pins down how a scheme fills, looks up, copies and draws with its colours, fonts and metrics.
 * Most tests start from initialised(), which combines built-in defaults with the entries of the
 * fixture's platform theme table. Drawing goes to a recording device, so geometry is compared as
 * plain integers taken from the recorded calls. Control creators, window hooks and the skin lookup
 * are process-wide, so the tests that replace them put the earlier values back by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/schemes/ugrayscheme.h"
#include "gui/schemes/uscheme.h"
#include "gui/schemes/uschemelookup.h"
#include "gui/tests/schemes/schemetesthelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/windows/uwindowhooks.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

// Widens each 8-bit channel by placing it in the high byte of a 16-bit one: 0x2040C0 becomes
// 0x2000, 0x4000 and 0xC000. That is the form UColor reports as well, so getRGB24() gives the
// original number back.
PlatformRGBColor rgb16(uint32_t rgb24)
{
    return PlatformRGBColor{uint16_t((rgb24 >> 16 & 0xFF) << 8), uint16_t((rgb24 >> 8 & 0xFF) << 8),
                            uint16_t((rgb24 & 0xFF) << 8)};
}

}  // namespace

TEST_F(SchemeTest, DefaultsWithAnEmptyThemeTable)
{
    CmRef<UScheme> scheme = initialised();

    const UColor& select = scheme->getColor(UScheme::kSelect);
    EXPECT_EQ(select.getIndex(), -1);
    // Full red reads as 0xFF00 and not 0xFFFF, because the 8-bit value sits in the high byte and
    // the low byte stays zero.
    EXPECT_EQ(select.getRed(), 0xFF00);
    EXPECT_EQ(select.getGreen(), 0);
    EXPECT_EQ(select.getBlue(), 0);
    struct ColorCase
    {
        const char* name;
        uint32_t rgb;
    };
    // Going through the name checks two tables at once: a name at the wrong index fails just as a
    // wrong colour does.
    const ColorCase colors[] = {
        {"listselect", 0xC8C8C8},  {"windowback", 0xDEDEDE}, {"framebottom", 0xA0A0A0}, {"datafieldtop", 0x6E6E6E},
        {"tooltipback", 0xFFFFC8}, {"hyperlink", 0x0000FF},  {"workarea", 0xEBEBEB},    {"buttonbottom", 0x8C8C8C},
    };
    for (const ColorCase& c : colors)
        EXPECT_EQ(scheme->getColor(UScheme::colorIndexFromName(c.name)).getRGB24(), c.rgb) << c.name;
    // A colour can be reached directly, through its pen or through its brush, and drawing code may
    // use whichever suits it, so the three must agree at every index.
    for (int32_t index = 0; index < UScheme::kColorCount; ++index)
    {
        EXPECT_TRUE(scheme->getPen(index)->getColor().equals(scheme->getBrush(index)->getColor())) << index;
        EXPECT_TRUE(scheme->getColor(index).equals(scheme->getBrush(index)->getColor())) << index;
    }
    EXPECT_EQ(scheme->getTransparentColor().getRGB24(), 0xFFFFFFu);

    struct MetricCase
    {
        const char* name;
        int32_t value;
    };
    const MetricCase metrics[] = {
        {"margin", 8},          {"buttonheight", 26},   {"buttonwidth", 82},
        {"datafieldborder", 2}, {"scrollbarwidth", 15}, {"listrowheight", 14},
        {"tabheight", 23},      {"taboverlap", 3},      {"columnheaderheight", 16},
    };
    for (const MetricCase& c : metrics)
        EXPECT_EQ(scheme->getMetric(UScheme::metricIndexFromName(c.name)), c.value) << c.name;

    const uint32_t lucida = FixtureFonts::idOf("Lucida Grande");
    // Without this check a missing face could give id 0 on both sides, and the comparison below
    // would pass for nothing.
    ASSERT_NE(lucida, 0u);
    UFont* large = scheme->getFont(UScheme::fontIndexFromName("largedata"));
    EXPECT_EQ(large->getFontId(), lucida);
    EXPECT_EQ(large->getSize(), 14);
    EXPECT_EQ(large->getStyle(), UFont::kBold);
    // This font asks for another face, which shows that the id is chosen per font and is not one
    // common fallback.
    EXPECT_EQ(scheme->getFont(7)->getFontId(), FixtureFonts::idOf("Monaco"));
    EXPECT_EQ(scheme->getFont(7)->getSize(), 12);
    for (int32_t index = 0; index < UScheme::kFontCount; ++index)
        EXPECT_EQ(scheme->getFont(index)->getColor().getRGB24(), 0u) << index;
}

TEST_F(SchemeTest, JapaneseAsksForOsakaAndUnknownFacesFallBack)
{
    EXPECT_STREQ(UScheme::fontFace(12), "Charcoal");
    // The language applies while this object lives. It has to outlast initialised() further down,
    // since that call is where the scheme picks its faces.
    FixedLanguage japanese(ULanguageInfo::kJapanese);
    for (int32_t index = 0; index < UScheme::kFontCount; ++index)
        EXPECT_STREQ(UScheme::fontFace(index), "Osaka") << index;
    // The index check comes ahead of the language: one past the last font has no face, even when
    // every valid index answers "Osaka".
    EXPECT_EQ(UScheme::fontFace(UScheme::kFontCount), nullptr);

    // The fixture fonts have no face for "Osaka": every font falls back to
    // "Lucida Grande" and keeps the table's size.
    CmRef<UScheme> scheme = initialised();
    for (int32_t index = 0; index < UScheme::kFontCount; ++index)
        EXPECT_EQ(scheme->getFont(index)->getFontId(), FixtureFonts::idOf("Lucida Grande")) << index;
    EXPECT_EQ(scheme->getFont(8)->getSize(), 9);
}

TEST_F(SchemeTest, PlatformThemeReplacesDefaults)
{
    // The entries go into the table before initialised(), because the scheme reads them during
    // that call. Each value differs from the matching default, for instance 12 against 15 for the
    // scroll bar width, so a skipped entry shows up.
    const PlatformRGBColor blue = rgb16(0x2040C0), green = rgb16(0x10A010), olive = rgb16(0x606000);
    const int32_t scrollBar = 12, tabs = 30;
    PlatformTheme::setHighlightColor(&blue);
    PlatformTheme::setTextHighlightColor(&olive);
    PlatformTheme::setBrushColor(15, &green);  // windowback
    PlatformTheme::setTextColor(22, &olive);   // listfore, listselecttext
    PlatformTheme::setMetric(PlatformTheme::kMetricScrollBarWidth, &scrollBar);
    PlatformTheme::setMetric(PlatformTheme::kMetricLargeTabHeight, &tabs);

    CmRef<UScheme> scheme = initialised();
    // The highlight colour feeds both the selection and the list selection. The olive text
    // highlight is set too, but this scheme must not take it for either of them.
    EXPECT_EQ(scheme->getColor(UScheme::kSelect).getRGB24(), 0x2040C0u);
    EXPECT_EQ(scheme->getPen(UScheme::kListSelect)->getColor().getRGB24(), 0x2040C0u);
    EXPECT_EQ(scheme->getColor(UScheme::kWindowBack).getRGB24(), 0x10A010u);
    // One theme text colour fills two separate entries, 29 and 31. Index 30 between them is the
    // list selection, which takes the highlight instead.
    EXPECT_EQ(scheme->getColor(29).getRGB24(), 0x606000u);
    EXPECT_EQ(scheme->getColor(31).getRGB24(), 0x606000u);
    // No theme entry was set for this colour, so it keeps its default while its neighbours change.
    EXPECT_EQ(scheme->getColor(UScheme::kDialogBack).getRGB24(), 0xDEDEDEu);
    EXPECT_EQ(scheme->getMetric(UScheme::kMetricScrollBarWidth), 12);
    EXPECT_EQ(scheme->getMetric(UScheme::kMetricTabHeight), 30);

    // The gray scheme keeps every default but takes the text highlight.
    CmRef<UGrayScheme> gray = initialised<UGrayScheme>();
    EXPECT_EQ(gray->getColor(UScheme::kSelect).getRGB24(), 0x606000u);
    // The same theme table is still in force, yet the blue highlight and the green window
    // background do not get through to this scheme.
    EXPECT_EQ(gray->getColor(UScheme::kListSelect).getRGB24(), 0xC8C8C8u);
    EXPECT_EQ(gray->getColor(UScheme::kWindowBack).getRGB24(), 0xDEDEDEu);
    EXPECT_TRUE(gray->isKindOf("UScheme"));
    EXPECT_TRUE(gray->isKindOf("CmObject"));
}

TEST_F(SchemeTest, NameLookupsAndOutOfRangeIndexes)
{
    // Pairs a lookup from name to index with its inverse, so that colours, fonts and metrics all
    // go through the same checks.
    struct Case
    {
        int32_t (*lookup)(const char*);
        const char* (*nameOf)(int32_t);
        const char* name;
        int32_t index;
        int32_t count;
    };
    const Case cases[] = {
        {&UScheme::colorIndexFromName, &UScheme::colorName, "listselect", 30, UScheme::kColorCount},
        {&UScheme::fontIndexFromName, &UScheme::fontName, "tab", 10, UScheme::kFontCount},
        {&UScheme::metricIndexFromName, &UScheme::metricName, "columnheaderheight", 15, UScheme::kMetricCount},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.lookup(c.name), c.index) << c.name;
        // Near misses must not match: names are case-sensitive, the empty string is no name, and
        // the "scheme." prefix is not stripped here.
        for (const char* unknown : {"ListBack", "Tab", "", "scheme.margin"})
            EXPECT_EQ(c.lookup(unknown), -1) << unknown;
        EXPECT_EQ(c.lookup(nullptr), -1);
        // The round trip also proves that names are unique. If two entries shared a name, the
        // lookup would return the same index for both and one of them would fail.
        for (int32_t index = 0; index < c.count; ++index)
            EXPECT_EQ(c.lookup(c.nameOf(index)), index) << c.name << " " << index;
        EXPECT_EQ(c.nameOf(c.count), nullptr);
        EXPECT_EQ(c.nameOf(-1), nullptr);
    }

    CmRef<UScheme> scheme = initialised();
    // Indexes outside the table answer with entry 0, so callers get a usable object instead of a
    // null pointer. The list holds one index below the range, the first one past it and one far
    // beyond.
    for (int32_t outside : {-1, UScheme::kColorCount, 1000})
    {
        EXPECT_EQ(scheme->getBrush(outside), scheme->getBrush(0)) << outside;
        EXPECT_EQ(scheme->getPen(outside), scheme->getPen(0)) << outside;
        // Comparing addresses shows that the very same colour object is returned, not merely an
        // equal one.
        EXPECT_EQ(&scheme->getColor(outside), &scheme->getColor(0)) << outside;
    }
    EXPECT_EQ(scheme->getFont(UScheme::kFontCount), scheme->getFont(0));
    EXPECT_EQ(scheme->getFont(-1), scheme->getFont(0));

    // Metrics follow another rule than colours: a write outside the range is dropped and a read
    // gives 0, not the value of entry 0.
    scheme->setMetric(UScheme::kMetricCount, 99);
    scheme->setMetric(-1, 99);
    EXPECT_EQ(scheme->getMetric(UScheme::kMetricCount), 0);
    EXPECT_EQ(scheme->getMetric(-1), 0);
    // The scan catches a stray write that was clamped or landed in some valid entry.
    for (int32_t index = 0; index < UScheme::kMetricCount; ++index)
        EXPECT_NE(scheme->getMetric(index), 99) << index;
}

TEST_F(SchemeTest, SkinColoursAreOneEntryPerExactName)
{
    CmRef<UScheme> scheme = initialised();
    // The preset value reads as 0xFF0000 and must survive the failed search, so callers can put a
    // fallback in the variable beforehand.
    UColor out = UColor::UColorNamed(12);
    EXPECT_FALSE(scheme->findSkinColor("kbUsedKey1", out));
    EXPECT_EQ(out.getRGB24(), 0xFF0000u);

    scheme->setSkinColor("kbUsedKey1", UColor::UColorFromRGB24(0x112233));
    // Setting the same name again replaces the entry. Appending would make the count 2 and might
    // leave the old colour to be found first.
    scheme->setSkinColor("kbUsedKey1", UColor::UColorFromRGB24(0x445566));
    EXPECT_EQ(scheme->getSkinColorCount(), 1);
    EXPECT_TRUE(scheme->findSkinColor("kbUsedKey1", out));
    EXPECT_EQ(out.getRGB24(), 0x445566u);
    EXPECT_FALSE(scheme->findSkinColor("KbUsedKey1", out));

    // No entry has this name, so the given fallback is returned. The RGB variant below does the
    // same with a number.
    scheme->getSkinColor("keyboardDrag2", UColor::kBlack, out);
    EXPECT_EQ(out.getRGB24(), 0u);
    scheme->getSkinColorRGB("keyboardDrag1", 0xFF9C13, out);
    EXPECT_EQ(out.getRGB24(), 0xFF9C13u);
    // A stored entry wins over the fallback: 0x445566 comes back, not 0xFF9C13.
    scheme->getSkinColorRGB("kbUsedKey1", 0xFF9C13, out);
    EXPECT_EQ(out.getRGB24(), 0x445566u);
    // Here the fallback is the index of a scheme colour, so the answer follows the scheme's own
    // list selection colour.
    scheme->findColor("valuebar", UScheme::kListSelect, out);
    EXPECT_EQ(out.getRGB24(), 0xC8C8C8u);
}

TEST_F(SchemeTest, CloneAndAssignmentCopyEverythingDeeply)
{
    CmRef<UScheme> original = initialised();
    original->setColor(UScheme::kWindowBack, UColor::UColorFromRGB24(0x123456));
    original->setMetric(0, 21);
    original->setTransparentColor(UColor::UColorFromRGB24(0xFF00FF));
    original->setSkinColor("lightstrip", UColor::UColorFromRGB24(0x0A0B0C));
    // getFont() hands out the scheme's own font, so this changes the scheme itself and gives the
    // copies something to carry over.
    original->getFont(3)->setSize(40);

    CmRef<UScheme> copy = CmRef<UScheme>::adopt(cmCast<UScheme>(original->clone()));
    ASSERT_TRUE(copy);
    // Never initialised, so every value checked below can have come only from the assignment.
    UScheme assigned;
    assigned = *original;
    for (UScheme* scheme : {copy.get(), &assigned})
    {
        UColor skin;
        EXPECT_EQ(scheme->getColor(UScheme::kWindowBack).getRGB24(), 0x123456u);
        EXPECT_EQ(scheme->getPen(UScheme::kWindowBack)->getColor().getRGB24(), 0x123456u);
        EXPECT_EQ(scheme->getMetric(0), 21);
        EXPECT_EQ(scheme->getTransparentColor().getRGB24(), 0xFF00FFu);
        EXPECT_EQ(scheme->getFont(3)->getSize(), 40);
        EXPECT_TRUE(scheme->findSkinColor("lightstrip", skin));
        EXPECT_EQ(skin.getRGB24(), 0x0A0B0Cu);
    }

    // The copies own their skin colours: changing the original's later (as
    // a failed skin load does before it is restored) leaves them alone.
    original->setSkinColor("lightstrip", UColor::UColorFromRGB24(0xFFFFFF));
    // The reset drops all skin colours of the original. A copy that shared the list would now find
    // nothing, and one that shared single entries would find white.
    original->resetToDefaults();
    UColor skin;
    EXPECT_TRUE(copy->findSkinColor("lightstrip", skin));
    EXPECT_EQ(skin.getRGB24(), 0x0A0B0Cu);
    *original = *copy;
    // Assigning back must also replace what the reset left behind: the colour returns, and so does
    // the one skin colour.
    EXPECT_EQ(original->getColor(UScheme::kWindowBack).getRGB24(), 0x123456u);
    EXPECT_EQ(original->getSkinColorCount(), 1);
}

TEST_F(SchemeTest, ResetToDefaultsKeepsSkinMetricsButNotSkinColours)
{
    CmRef<UScheme> scheme = initialised();
    scheme->setColor(UScheme::kListBack, UColor::UColorFromRGB24(0x102030));
    scheme->setSkinColor("kbUsedKey1", UColor::UColorFromRGB24(0x102030));
    // The value 30 differs from the default 26, so the check after the reset can tell a kept
    // metric from a restored one.
    scheme->setMetric(UScheme::metricIndexFromName("buttonheight"), 30);
    scheme->setMetric(UScheme::kMetricScrollBarWidth, 40);
    scheme->getFont(1)->setSize(30);
    const int32_t platformWidth = 11;
    // Set after initialised(), so only the reset can bring this width into the scheme.
    PlatformTheme::setMetric(PlatformTheme::kMetricScrollBarWidth, &platformWidth);

    EXPECT_TRUE(scheme->resetToDefaults());
    EXPECT_EQ(scheme->getSkinColorCount(), 0);
    EXPECT_EQ(scheme->getColor(UScheme::kListBack).getRGB24(), 0xFFFFFFu);
    EXPECT_EQ(scheme->getFont(1)->getSize(), 11);
    // Metrics are not returned to their defaults, but the platform theme is applied again. The
    // button height has no theme entry and stays 30, while the scroll bar width goes from 40 to
    // 11.
    EXPECT_EQ(scheme->getMetric(UScheme::metricIndexFromName("buttonheight")), 30);
    EXPECT_EQ(scheme->getMetric(UScheme::kMetricScrollBarWidth), 11);
}

TEST_F(SchemeTest, ElementKindsOutsideTheTableDrawNothing)
{
    CmRef<UScheme> scheme = initialised();
    RecordingDrawDevice device;
    const URect rect(10, 20, 50, 40);
    // The return value is 1 whether or not something is drawn, so only the recorded calls tell the
    // cases apart. The kind -3 lies directly below -2, which still draws.
    for (int32_t kind : {18, -3, 1000, -1000})
    {
        EXPECT_EQ(scheme->drawElement(device, rect, kind, nullptr), 1) << kind;
        EXPECT_TRUE(device.getCalls().empty()) << kind;
    }
    EXPECT_EQ(scheme->drawElement(device, rect, -2, nullptr), 1);
    EXPECT_EQ(scheme->drawElement(device, rect, -1, nullptr), 1);
    // The device is the one used in the loop, so a count of 2 holds only if none of the kinds
    // above left a call behind.
    ASSERT_EQ(device.getCalls().size(), 2u);
    EXPECT_EQ(device.getCalls()[0].name, "frameRect");
    EXPECT_EQ(device.getCalls()[1].name, "fillRect");
    EXPECT_EQ(device.getCalls()[1].arguments, (std::vector<int32_t>{10, 20, 50, 40}));
}

TEST_F(SchemeTest, ProgressBarFillsByFraction)
{
    CmRef<UScheme> scheme = initialised();
    scheme->setColor(UScheme::kWindowBack, UColor::UColorFromRGB24(0xAA0000));
    scheme->setColor(UScheme::kDataFieldBack, UColor::UColorFromRGB24(0x00AA00));
    const UBrush given = UBrush::UBrushFromColor(UColor::UColorFromRGB24(0x0000AA));
    const URect rect(0, 0, 100, 10);

    // One expected fill: its colour and its horizontal extent. Top and bottom are 0 and 10 in
    // every case.
    struct Fill
    {
        int32_t rgb, left, right;
    };
    struct Case
    {
        float fraction;
        std::vector<Fill> fills;
    };
    // A negative fraction paints the window background, and 0 paints the field background. At 0.25
    // the 100 pixels split at 25: first the rest from 25 to 100, then the bar from 0 to 25 with
    // the given brush. At either end only one fill is expected, so no empty rect may be drawn.
    const Case cases[] = {
        {-0.5f, {{0xAA0000, 0, 100}}}, {0.0f, {{0x00AA00, 0, 100}}},
        {1.0f, {{0x0000AA, 0, 100}}},  {0.25f, {{0x00AA00, 25, 100}, {0x0000AA, 0, 25}}},
        {3.0f, {{0x0000AA, 0, 100}}},  // never beyond the rect
    };
    for (const Case& c : cases)
    {
        // A fresh device for each case keeps the counts below from adding up across cases.
        RecordingDrawDevice device;
        scheme->drawProgressBar(device, rect, c.fraction, nullptr, given, *scheme->getFont(4));
        std::vector<RecordingDrawDevice::Call> brushes = device.callsNamed("setBrush");
        std::vector<RecordingDrawDevice::Call> fills = device.callsNamed("fillRect");
        ASSERT_EQ(fills.size(), c.fills.size()) << c.fraction;
        // One brush per fill is what lets the loop pair brush i with fill i.
        ASSERT_EQ(brushes.size(), c.fills.size()) << c.fraction;
        for (size_t i = 0; i < fills.size(); ++i)
        {
            EXPECT_EQ(brushes[i].arguments[1], c.fills[i].rgb) << c.fraction;
            // The parentheses around the vector are needed because the macro would otherwise split
            // its braced list at the commas.
            EXPECT_EQ(fills[i].arguments, (std::vector<int32_t>{c.fills[i].left, 0, c.fills[i].right, 10}))
                << c.fraction;
        }
        // The title was null, so the bar must not draw text although a font was passed.
        EXPECT_TRUE(device.callsNamed("drawText").empty());
    }
}

TEST_F(SchemeTest, CrossCheckMarkAndSeparatorGeometry)
{
    RecordingDrawDevice device;
    UScheme::drawCross(device, URect(20, 30, 30, 37), UColor::UColorFromRGB24(0x334455));
    std::vector<RecordingDrawDevice::Call> pens = device.callsNamed("setPen");
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_EQ(pens[0].arguments, (std::vector<int32_t>{0, 2, 0x334455}));
    EXPECT_TRUE(device.getPen().isAntialiased());
    std::vector<RecordingDrawDevice::Call> lines = device.callsNamed("lineTo");
    ASSERT_EQ(lines.size(), 2u);
    // The shorter side sets the square: the rect is 10 by 7, which leaves 3 spare pixels across,
    // and half of that rounds down to 1. The strokes therefore run from x 21 to 27 and from y 30
    // to 36, with the end pixels inside the rect.
    EXPECT_EQ(lines[0].arguments, (std::vector<int32_t>{21, 30, 27, 36}));
    EXPECT_EQ(lines[1].arguments, (std::vector<int32_t>{27, 30, 21, 36}));

    // A tall rect centres the square vertically.
    device.clearCalls();
    UScheme::drawCross(device, URect(0, 0, 4, 9), UColor());
    lines = device.callsNamed("lineTo");
    ASSERT_EQ(lines.size(), 2u);
    // Rows 2 to 6 out of 0 to 8 leave two rows free above and two below.
    EXPECT_EQ(lines[0].arguments, (std::vector<int32_t>{0, 2, 4, 6}));

    // The tick: three polylines one pixel apart in an 8 x 8 cell.
    device.clearCalls();
    UScheme::drawCheckMark(device, URect(0, 0, 17, 17), UColor());
    lines = device.callsNamed("lineTo");
    // Each of the three polylines has two strokes, which makes six lines. The last one is the long
    // stroke moved down by 2: it ends at y 7 where the first long stroke ends at 5.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].arguments, (std::vector<int32_t>{5, 8, 7, 10}));
    EXPECT_EQ(lines[1].arguments, (std::vector<int32_t>{7, 10, 12, 5}));
    EXPECT_EQ(lines[5].arguments, (std::vector<int32_t>{7, 12, 12, 7}));

    CmRef<UScheme> scheme = initialised();
    USchemeMenuItem separator;
    separator.title = "~-~";
    UPoint size;
    scheme->measureMenuItem(separator, size);
    EXPECT_EQ(size.x, 1);
    EXPECT_EQ(size.y, 5);
    device.clearCalls();
    // The rect has the measured height of 5, and the line runs through its middle at 10 + 5 / 2 =
    // 12, across the full width.
    scheme->drawMenuItem(separator, device, URect(0, 10, 80, 15), 0);
    // at() throws when no such call was recorded, where an index into the empty list would be
    // undefined behaviour.
    EXPECT_EQ(device.callsNamed("setPenNamedColor").at(0).arguments, (std::vector<int32_t>{7}));
    lines = device.callsNamed("lineTo");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].arguments, (std::vector<int32_t>{0, 12, 80, 12}));
}

TEST_F(SchemeTest, GroupBoxTitleSitsOnTheBoxTopEdge)
{
    CmRef<UScheme> scheme = initialised();
    RecordingDrawDevice device;  // 7 pixels a character, 13 high
    scheme->drawElement(device, URect(10, 40, 200, 120), 2, "Group");
    std::vector<RecordingDrawDevice::Call> shadows = device.callsNamed("setShadow");
    // The second call passes no shadow and so clears the first. Left set, the shadow would apply
    // to whatever is drawn on the device next.
    ASSERT_EQ(shadows.size(), 2u);
    EXPECT_NE(shadows[0].object, nullptr);
    EXPECT_EQ(shadows[1].object, nullptr);
    std::vector<RecordingDrawDevice::Call> fills = device.callsNamed("fillRect");
    ASSERT_EQ(fills.size(), 1u);
    // 35 + margin 8 wide, from left + margin; 13 + 4 high from the top edge.
    EXPECT_EQ(fills[0].arguments, (std::vector<int32_t>{18, 40, 61, 57}));
    EXPECT_EQ(device.getBrush().getAlpha(), 0.9f);
    ASSERT_EQ(device.callsNamed("drawText").size(), 1u);
    EXPECT_EQ(device.callsNamed("drawText")[0].text, "Group");
}

TEST_F(SchemeTest, ControlFactoryDispatchesByKind)
{
    CmRef<UScheme> scheme = initialised();
    // Runs one past the valid kinds at both ends. With no creators registered, valid and invalid
    // kinds alike give null.
    for (int32_t kind = -1; kind <= UScheme::kControlKindCount; ++kind)
        EXPECT_EQ(scheme->createControl(kind, URect(0, 0, 10, 10), 0, nullptr, "x"), nullptr) << kind;

    // The creator is stored as a plain function pointer, so the lambda cannot capture and has to
    // report through statics. They outlive the test body, which is why the counter is reset before
    // use.
    static int32_t calls;
    static std::string seenTitle;
    calls = 0;
    auto creator = [](const URect&, int32_t options, UValue*, const char* title) -> UView*
    {
        ++calls;
        // Building a std::string from a null pointer is undefined behaviour, so a missing title
        // becomes an empty one.
        seenTitle = title ? title : "";
        EXPECT_EQ(options, 0x40);
        return nullptr;
    };
    // The kind equal to the count is out of range. The registration is refused, which the third
    // createControl() call below confirms by not reaching the creator.
    EXPECT_EQ(UScheme::setControlCreator(UScheme::kControlKindCount, creator), nullptr);
    UScheme::ControlCreator previous = UScheme::setControlCreator(2, creator);
    scheme->createControl(2, URect(0, 0, 10, 10), 0x40, nullptr, "Check");
    scheme->createControl(3, URect(0, 0, 10, 10), 0x40, nullptr, "Radio");
    scheme->createControl(UScheme::kControlKindCount, URect(0, 0, 10, 10), 0x40, nullptr, "None");
    // The creator table is shared by the whole process; a creator left in place would break the
    // all-null loop above if the test ran again.
    UScheme::setControlCreator(2, previous);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenTitle, "Check");
}

TEST_F(SchemeTest, ProcessWideReferencesAndSkinLookup)
{
    EXPECT_EQ(UScheme::getCurrentScheme(), nullptr);
    CmRef<UScheme> main = initialised();
    UScheme::setMainScheme(main.get());
    // Only the main scheme is set, and it stands in for the current, dialog and window schemes
    // until those get their own.
    EXPECT_EQ(UScheme::getCurrentScheme(), main.get());
    EXPECT_EQ(UScheme::getDialogScheme(), main.get());
    EXPECT_EQ(UScheme::getWindowScheme(), main.get());

    {
        CmRef<UScheme> dialog = initialised();
        UScheme::setDialogScheme(dialog.get());
        // Returns the scheme that was set explicitly before. That is null here, although
        // getCurrentScheme() was already answering with the main scheme as its fallback.
        EXPECT_EQ(UScheme::setCurrentScheme(UScheme::getDialogScheme()), nullptr);
        EXPECT_EQ(UScheme::getCurrentScheme(), dialog.get());
        // This leaves the local reference as the last owner, so the scheme is destroyed at the
        // closing brace. Being current does not keep a scheme alive.
        UScheme::setDialogScheme(nullptr);
    }
    // The dialog scheme went away while current: the main scheme answers.
    EXPECT_EQ(UScheme::getCurrentScheme(), main.get());

    main->setSkinColor("kbUsedKey1", UColor::UColorFromRGB24(0x010203));
    ISkinSchemeLookup* before = getSkinSchemeLookup();
    // A copy and not a reference, because the initializer changes the hooks in place.
    const UWindowHooks savedHooks = UWindowHooks::get();
    startuptables::runInitializer("USchemeLookup");
    ISkinSchemeLookup* lookup = getSkinSchemeLookup();
    // The lookup is dereferenced below, so the test stops here when the initializer has not
    // registered one.
    ASSERT_NE(lookup, nullptr);
    int32_t metric = -1;
    UColor color;
    EXPECT_TRUE(lookup->getMetric("buttonwidth", metric));
    EXPECT_EQ(metric, 82);
    EXPECT_FALSE(lookup->getMetric("ButtonWidth", metric));
    EXPECT_TRUE(lookup->getColor("listselect", color));
    EXPECT_EQ(color.getRGB24(), 0xC8C8C8u);
    // The same call finds scheme colours and skin colours, so a skin can name either kind.
    EXPECT_TRUE(lookup->getColor("kbUsedKey1", color));
    EXPECT_EQ(color.getRGB24(), 0x010203u);
    EXPECT_FALSE(lookup->getColor("nosuchcolour", color));
    ASSERT_NE(UWindowHooks::get().mainScheme, nullptr);
    EXPECT_EQ(UWindowHooks::get().mainScheme(), main.get());
    startuptables::runTerminator("USchemeLookup");
    // The terminator clears the lookup and the hook to null and does not bring back earlier
    // values. The test has to restore both itself.
    EXPECT_EQ(getSkinSchemeLookup(), nullptr);
    EXPECT_EQ(UWindowHooks::get().mainScheme, nullptr);
    setSkinSchemeLookup(before);
    UWindowHooks::get() = savedHooks;
}
