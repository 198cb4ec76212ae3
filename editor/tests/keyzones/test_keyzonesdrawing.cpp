// What the key-zone map paints, seen through a recording draw device that
// also notes the brush and pen colour of each fill and frame: merged fills,
// identical zones drawn once, the grid and scale layouts at 6 pixels per
// velocity, the name threshold, the simple drawing of large patches, muted
// colours, an empty program, and a snapshot of a few overlapping zones
// (compared with its reference, snapshots/keyzones.png).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/keyzones/keyzonesmacroview.h"
#include "editor/tests/keyzones/keyzonesfixture.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/vstsample.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "plugin/tests/adapters/recordingdrawcontext.h"
#include "testsupport/drawing/snapshotcheck.h"

namespace
{

constexpr int32_t kDrawMapWidth = 400;
constexpr int32_t kDrawMapHeight = 378;

// The keyboard strip needs the skin's bitmaps, which the tests have not:
// the background is left out of what these tests look at.

// Notes the colour (0xRRGGBB) in force at each fill and frame.
class ColourRecordingDevice : public RecordingDrawDevice
{
public:
    void fillRect(const URect& r) override
    {
        fills.push_back(getBrush().getColor().getRGB24());
        RecordingDrawDevice::fillRect(r);
    }
    void frameRect(const URect& r) override
    {
        frames.push_back(getPen().getColor().getRGB24());
        RecordingDrawDevice::frameRect(r);
    }
    void drawText(const char* text, const UPoint& point) override
    {
        textSizes.push_back(getFont().getSize());
        RecordingDrawDevice::drawText(text, point);
    }
    size_t countFills(uint32_t colour) const { return size_t(std::count(fills.begin(), fills.end(), colour)); }
    size_t countFrames(uint32_t colour) const { return size_t(std::count(frames.begin(), frames.end(), colour)); }
    size_t countTexts(const std::string& text) const
    {
        size_t n = 0;
        for (const Call& call : callsNamed("drawText"))
            n += call.text == text ? 1 : 0;
        return n;
    }
    // Lines starting at x (moveTo calls), e.g. the grid at 0.
    size_t countMovesAt(int32_t x) const
    {
        size_t n = 0;
        for (const Call& call : callsNamed("moveTo"))
            n += !call.arguments.empty() && call.arguments[0] == x ? 1 : 0;
        return n;
    }

    std::vector<uint32_t> fills;
    std::vector<uint32_t> frames;
    // The font size in force at each drawText, in order.
    std::vector<int32_t> textSizes;
};

// The font sizes of the one-character texts (a vertical name's cells).
std::vector<int32_t> cellSizes(const ColourRecordingDevice& drawn)
{
    std::vector<int32_t> sizes;
    const auto texts = drawn.callsNamed("drawText");
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i].text.size() == 1)
            sizes.push_back(drawn.textSizes[i]);
    return sizes;
}

constexpr uint32_t kPlainZoneFill = 0x1C539C;
constexpr uint32_t kPlainOverlapFill = 0x083F56;
constexpr uint32_t kMutedFill = 0x7F7F7F;
constexpr uint32_t kSimpleFrameColour = 0xDEDEDE;

class KeyZonesDrawingTest : public plugviewtest::FrameWindowTest
{
protected:
    KeyZonesDrawingTest() { frameHeight = 400; }
    void SetUp() override
    {
        FrameWindowTest::SetUp();
        map = rig.makeMap(kDrawMapWidth, kDrawMapHeight);
        ASSERT_NE(map, nullptr);
        frame->addChild(map);
        program = rig.sampler.getCurrentPatch();
        ASSERT_NE(program, nullptr);
        // Keys 48.. at full zoom, every velocity on 2.95 pixels.
        map->setNavigation({48 / 128.0, 1.0, 1.0, 1.0});
        map->setPatternFill(false);
    }
    VstSample* addZone(int32_t lowKey, int32_t highKey, int32_t lowVelocity, int32_t highVelocity,
                       const char* name = "z")
    {
        VstSample* zone = rig.sampler.addZone(program, lowKey, highKey);
        zone->setRange(KeyVelocityRange(lowKey, highKey, lowVelocity, highVelocity));
        zone->setName(name);
        return zone;
    }
    ColourRecordingDevice& draw()
    {
        device = CmRef<ColourRecordingDevice>::adopt(new ColourRecordingDevice);
        RecordingDrawContext context(device.get());
        map->drawWithContext(&context);
        return *device;
    }

    keyzonestest::KeyZonesRig rig;
    KeyZonesView* map = nullptr;
    VstSamplerPatch* program = nullptr;
    CmRef<ColourRecordingDevice> device;
};

TEST_F(KeyZonesDrawingTest, FillsAreMergedAndIdenticalZonesDrawnOnce)
{
    // Same key columns, velocity rows edge to edge: one fill, no overlap.
    addZone(60, 62, 0, 40, "low");
    addZone(60, 62, 41, 80, "high");
    ColourRecordingDevice& stacked = draw();
    EXPECT_EQ(stacked.countFills(kPlainZoneFill), 1u);
    EXPECT_EQ(stacked.countFills(kPlainOverlapFill), 0u);
    EXPECT_EQ(map->getLastMergePasses(), 2);
    EXPECT_TRUE(KeyZonesView::getDrawnFacets().empty());

    // Two identical zones: one fill, one overlap, one name and one frame
    // (keys the view shows whole, left of the velocity scale).
    while (program->getSampleCount() > 0)
        program->removeSample(program->getSample(0), true);
    addZone(52, 55, 10, 90, "twin");
    addZone(52, 55, 10, 90, "twin");
    ColourRecordingDevice& twins = draw();
    EXPECT_EQ(twins.countFills(kPlainZoneFill), 1u);
    EXPECT_EQ(twins.countFills(kPlainOverlapFill), 1u);
    EXPECT_EQ(twins.countTexts("twin"), 1u);
    // A raised frame is two moveTo calls at its left edge... one zone.
    CRect box;
    map->getSampleRect(box, program->getSample(0));
    EXPECT_EQ(twins.countMovesAt(box.left + 1), 1u);
}

TEST_F(KeyZonesDrawingTest, RectangleListsJoinContainedAndAdjacentRectangles)
{
    const struct
    {
        CRect a, b;
        size_t count;
    } cases[] = {
        {{0, 0, 10, 10}, {2, 2, 5, 5}, 1},     // contained
        {{0, 0, 10, 10}, {0, 10, 10, 20}, 1},  // same columns, touching
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 1},  // same rows, touching
        {{0, 0, 10, 10}, {0, 11, 10, 20}, 2},  // a row apart
        {{0, 0, 10, 10}, {5, 5, 15, 15}, 2},   // overlapping, not aligned
        {{2, 2, 5, 5}, {0, 0, 10, 10}, 2},     // the later one holds the first
    };
    for (const auto& c : cases)
    {
        std::vector<CRect> list;
        KeyZonesView::addRectToList(list, c.a);
        KeyZonesView::addRectToList(list, c.b);
        EXPECT_EQ(list.size(), c.count) << c.b.left << "," << c.b.top;
    }
    // A join that only becomes possible after another: merged in a later
    // pass of the fill.
    std::vector<CRect> chain{{0, 0, 10, 10}, {20, 0, 30, 10}, {10, 0, 20, 10}};
    KeyZonesView::mergeRectList(chain);
    ASSERT_EQ(chain.size(), 2u);
    KeyZonesView::mergeRectList(chain);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0].right, 30);
}

TEST_F(KeyZonesDrawingTest, SixPixelsPerVelocityTakesTheRowLayout)
{
    // y zoom giving just above and just below 6 pixels per velocity.
    const struct
    {
        double yZoom;
        size_t gridLines, ticks, labels;
    } cases[] = {
        {(1.0 - 6.0 / 25.0) / 0.882 - 1e-9, 62, 62, 7},
        {(1.0 - 5.99 / 25.0) / 0.882, 8, 8, 8},
    };
    for (const auto& c : cases)
    {
        map->setNavigation({48 / 128.0, 1.0, 1.0, c.yZoom});
        ASSERT_EQ(map->getFirstVelocity(), 0);
        ColourRecordingDevice& drawn = draw();
        EXPECT_EQ(drawn.countMovesAt(0), c.gridLines) << c.yZoom;
        EXPECT_EQ(drawn.countMovesAt(kDrawMapWidth - 21), c.ticks) << c.yZoom;
        EXPECT_EQ(drawn.callsNamed("drawText").size(), c.labels) << c.yZoom;
    }
}

TEST_F(KeyZonesDrawingTest, NamesNeedMoreThanFifteenPixelsAndGoDownAColumnWhenLong)
{
    // Key spans 15 and 16 pixels wide at one of the three zooms.
    KeyVelocityRange narrow;
    KeyVelocityRange wide;
    for (double zoom : {1.0, 0.5, 0.25})
    {
        map->setNavigation({48 / 128.0, 1.0, zoom, 1.0});
        narrow = wide = KeyVelocityRange();
        for (int32_t key = map->getLowestKey(); key < map->getLastVisibleKey() - 4; ++key)
            for (int32_t span = 0; span < 4; ++span)
            {
                CRect box;
                map->getCellRect(box, KeyVelocityRange(key, key + span, 0, 127));
                const int32_t width = box.right - 1 - box.left;
                if (width == 15 && narrow.lowKey < 0)
                    narrow = KeyVelocityRange(key, key + span, 0, 127);
                if (width == 16 && wide.lowKey < 0)
                    wide = KeyVelocityRange(key, key + span, 0, 127);
            }
        if (narrow.lowKey >= 0 && wide.lowKey >= 0)
            break;
    }
    ASSERT_GE(narrow.lowKey, 0);
    ASSERT_GE(wide.lowKey, 0);
    addZone(narrow.lowKey, narrow.highKey, 0, 127, "N");
    EXPECT_EQ(draw().countTexts("N"), 0u);
    program->removeSample(program->getSample(0), true);
    addZone(wide.lowKey, wide.highKey, 0, 127, "W");
    EXPECT_EQ(draw().countTexts("W"), 1u);

    // A name too long for its zone reads down a column, one character a
    // cell, brackets, dashes and underscores as spaces (the recording
    // device's text is 7 pixels a character, and a text fits when it is less
    // than 4 pixels wider than the zone).
    program->removeSample(program->getSample(0), true);
    KeyVelocityRange middle;
    for (int32_t span = 1; span < 12 && middle.lowKey < 0; ++span)
    {
        CRect box;
        map->getCellRect(box, KeyVelocityRange(wide.lowKey, wide.lowKey + span, 0, 127));
        if (box.right - 1 - box.left >= 20 && box.right - 1 - box.left < 50)
            middle = KeyVelocityRange(wide.lowKey, wide.lowKey + span, 0, 127);
    }
    ASSERT_GE(middle.lowKey, 0);
    VstSample* named = addZone(middle.lowKey, middle.highKey, 0, 127, "P(2)_A-2");
    named->rootKey = 58;
    // Scale labels are three characters wide; the column's cells one. The
    // cells are drawn in the name's own font (the adapter's font 11,
    // Helvetica 10).
    std::string column;
    for (const auto& call : draw().callsNamed("drawText"))
        if (call.text.size() == 1)
            column += call.text;
    EXPECT_EQ(column, "P 2  A 2") << "no root key name across";
    EXPECT_EQ(cellSizes(*device), std::vector<int32_t>(8, 10));

    // A zone running past the right edge centres its name in its whole
    // rectangle moved one pixel right (the recording device centres a text
    // of w pixels at left + (width - w) / 2, its baseline at top + 10 +
    // (height - 13) / 2), not in the part that shows.
    program->removeSample(program->getSample(0), true);
    int32_t edgeKey = -1;
    for (int32_t key = map->getLowestKey(); key < 120 && edgeKey < 0; ++key)
    {
        CRect cell;
        map->getCellRect(cell, KeyVelocityRange(key, key, 0, 127));
        if (cell.left >= kDrawMapWidth - 21 - 45 && cell.left < kDrawMapWidth - 21 - 30)
            edgeKey = key;
    }
    ASSERT_GE(edgeKey, 0);
    VstSample* edge = addZone(edgeKey, std::min(127, edgeKey + 24), 0, 100, "edge");
    CRect edgeBox;
    map->getSampleRect(edgeBox, edge);
    ASSERT_GT(edgeBox.right, kDrawMapWidth);
    const CRect mapRect = map->getCRect();
    size_t edgeNames = 0;
    for (const auto& call : draw().callsNamed("drawText"))
        if (call.text == "edge")
        {
            ++edgeNames;
            EXPECT_EQ(call.arguments[0], mapRect.left + edgeBox.left + 1 + (edgeBox.width() - 4 * 7) / 2);
            EXPECT_EQ(call.arguments[1], mapRect.top + edgeBox.top + 10 + (edgeBox.height() - 13) / 2);
        }
    EXPECT_EQ(edgeNames, 1u);

    // Cut at the zone's height (velocities 0..9: 29 pixels, 3 cells), cells 9
    // pixels apart, 10 under a Japanese system, where a Shift-JIS lead byte
    // keeps the byte after it in its cell.
    // The column, 9 x 3 + 1 pixels tall, is centred in the zone's height; a
    // 9-pixel cell puts its baseline 8 pixels below its top.
    program->removeSample(program->getSample(0), true);
    VstSample* low = addZone(wide.lowKey, wide.highKey, 0, 9, "a(b)cdefgh");
    CRect lowBox;
    map->getSampleRect(lowBox, low);
    for (const int32_t language : {ULanguageInfo::kEnglish, ULanguageInfo::kJapanese})
    {
        FixedLanguage fixed(language);
        std::vector<RecordingDrawDevice::Call> cells;
        for (const auto& call : draw().callsNamed("drawText"))
            if (call.text.size() == 1)
                cells.push_back(call);
        ASSERT_EQ(cells.size(), 3u) << language;
        EXPECT_EQ(cells[0].text + cells[1].text + cells[2].text, "a b") << language;
        EXPECT_EQ(cells[0].arguments[1], map->getCRect().top + (lowBox.top + lowBox.bottom - 28) / 2 + 8);
        EXPECT_EQ(cells[1].arguments[1] - cells[0].arguments[1], language == ULanguageInfo::kJapanese ? 10 : 9);
    }
    // The cells are counted in bytes (three here): a pair takes two.
    program->removeSample(program->getSample(0), true);
    addZone(wide.lowKey, wide.highKey, 0, 9, "\x82\xa0\x82\xa2(x)");
    for (const int32_t language : {ULanguageInfo::kEnglish, ULanguageInfo::kJapanese})
    {
        FixedLanguage fixed(language);
        std::vector<std::string> cells;
        for (const auto& call : draw().callsNamed("drawText"))
            if (call.text.size() <= 2)
                cells.push_back(call.text);
        if (language == ULanguageInfo::kJapanese)
        {
            EXPECT_EQ(cells, (std::vector<std::string>{"\x82\xa0", "\x82\xa2"}));
        }
        else
        {
            EXPECT_EQ(cells, (std::vector<std::string>{"\x82", "\xa0", "\x82"}));
        }
    }
}

TEST_F(KeyZonesDrawingTest, LargePatchesDrawSimpleFramesAndNoOverlaps)
{
    // 100 zones overlapping in pairs: no overlap fill, every frame simple.
    for (int32_t i = 0; i < 100; ++i)
        addZone(48 + i % 10, 52 + i % 10, i, std::min(127, i + 20));
    ColourRecordingDevice& large = draw();
    EXPECT_EQ(large.countFills(kPlainOverlapFill), 0u);
    EXPECT_EQ(large.countFrames(kSimpleFrameColour), 100u);

    // One zone fewer: overlaps are drawn and frames are raised.
    program->removeSample(program->getSample(99), true);
    ColourRecordingDevice& smaller = draw();
    EXPECT_GT(smaller.countFills(kPlainOverlapFill), 0u);
    EXPECT_EQ(smaller.countFrames(kSimpleFrameColour), 0u);
}

TEST_F(KeyZonesDrawingTest, MutedZonesAreGreyAndHiddenFoldersAreNotDrawn)
{
    VstSample* muted = addZone(60, 62, 0, 127);
    muted->muteWord |= 1u;
    addZone(62, 64, 0, 127);
    for (bool pattern : {false, true})
    {
        map->setPatternFill(pattern);
        ColourRecordingDevice& drawn = draw();
        EXPECT_EQ(drawn.countFills(kMutedFill), 1u) << pattern;
        // The overlap of a muted zone: the plain overlap red times 1.75.
        if (!pattern)
        {
            EXPECT_EQ(drawn.countFills((8 * 7 / 4) << 16 | 63 << 8 | 86), 1u);
        }
    }

    VstSamplerPatch* folder = program->addChildFolder();
    ASSERT_NE(folder, nullptr);
    VstSample* inside = rig.sampler.addZone(folder, 52, 56);
    inside->setName("inside");
    folder->setHidden(true, false);
    EXPECT_EQ(draw().countTexts("inside"), 0u);
    folder->setHidden(false, false);
    EXPECT_EQ(draw().countTexts("inside"), 1u);
}

// With pattern fill an overlap is filled band by band from the bottom up:
// each band from its upper bound (or the overlap's top) down to one pixel
// into the band below it, the lowest down to the overlap's bottom, in the
// band's overlap colour, its red times 1.75 when a zone is muted.
TEST_F(KeyZonesDrawingTest, PatternFilledOverlapsAreBandedFromTheBottomUp)
{
    map->setPatternFill(true);
    ASSERT_EQ(map->getFirstVelocity(), 0);
    const uint32_t overlapBands[4] = {0x00040F, 0x001525, 0x083F56, 0x155981};
    const struct
    {
        const char* what;
        int32_t lowVelocity, highVelocity;
        bool muted;
        std::vector<int32_t> bands;  // from the bottom up: 0 below 32 ... 3 from 96
    } cases[] = {
        {"all four bands", 20, 110, false, {0, 1, 2, 3}},
        {"inside one band", 40, 60, false, {1}},
        {"from the second band up", 40, 100, false, {1, 2, 3}},
        {"a muted zone", 20, 110, true, {0, 1, 2, 3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        while (program->getSampleCount() > 0)
            program->removeSample(program->getSample(0), true);
        VstSample* a = addZone(50, 57, 0, 127, "a");
        addZone(55, 62, c.lowVelocity, c.highVelocity, "b");
        if (c.muted)
            a->muteWord |= 1u;
        const KeyVelocityRange common(55, 57, c.lowVelocity, c.highVelocity);
        CRect box;
        map->getCellRect(box, common);
        const CRect mapRect = map->getCRect();

        ColourRecordingDevice& drawn = draw();
        const auto fillCalls = drawn.callsNamed("fillRect");
        std::vector<std::vector<int32_t>> got;
        for (size_t i = 0; i < fillCalls.size(); ++i)
            for (int32_t band = 0; band < 4; ++band)
            {
                uint32_t colour = overlapBands[band];
                if (c.muted)
                    colour = ((((colour >> 16) * 7) / 4) << 16) | (colour & 0xFFFF);
                if (drawn.fills[i] == colour && fillCalls[i].arguments[0] == mapRect.left + box.left)
                    got.push_back({band, fillCalls[i].arguments[1], fillCalls[i].arguments[3]});
            }
        std::vector<std::vector<int32_t>> expected;
        int32_t bottom = mapRect.top + box.bottom;
        for (const int32_t band : c.bands)
        {
            // The y of the band's upper bound: the top of a cell ending
            // just below it.
            CRect upper;
            map->getCellRect(upper, KeyVelocityRange(55, 57, 0, std::min(32 * band + 32, c.highVelocity + 1) - 1));
            const int32_t top = mapRect.top + upper.top;
            expected.push_back({band, top, bottom});
            bottom = top + 1;
        }
        EXPECT_EQ(got, expected);
    }
}

TEST_F(KeyZonesDrawingTest, AnEmptyProgramDrawsBackgroundGridAndScaleOnly)
{
    ColourRecordingDevice& drawn = draw();
    EXPECT_GT(drawn.countMovesAt(0), 0u);
    EXPECT_GT(drawn.countMovesAt(kDrawMapWidth - 21), 0u);
    EXPECT_FALSE(drawn.callsNamed("drawText").empty());
    // No fill at all: the scale's labels have no ground of their own.
    EXPECT_TRUE(drawn.fills.empty());
    EXPECT_TRUE(drawn.frames.empty());
    EXPECT_FALSE(map->isDirty());
}

// The scale's ticks and labels are drawn over the zones along the right
// edge, after them, with nothing of their own under them: a zone there shows
// only its band fills under the labels. Each label is centred from 13
// pixels above its tick to 7 below, at the view's edges too.
TEST_F(KeyZonesDrawingTest, TheVelocityScaleLiesOverTheZones)
{
    map->setPatternFill(true);
    addZone(48, 127, 0, 127, "every");
    ColourRecordingDevice& drawn = draw();
    const CRect mapRect = map->getCRect();
    const int32_t scaleLeft = mapRect.left + kDrawMapWidth - 21;
    size_t lastFill = 0, firstTick = SIZE_MAX;
    std::vector<int32_t> ticks, labels;
    const auto& calls = drawn.getCalls();
    for (size_t i = 0; i < calls.size(); ++i)
    {
        const auto& call = calls[i];
        if (call.name == "fillRect")
            lastFill = i;
        if (call.name == "moveTo" && !call.arguments.empty() && call.arguments[0] == scaleLeft)
        {
            firstTick = std::min(firstTick, i);
            ticks.push_back(call.arguments[1]);
        }
        if (call.name == "drawText" && call.text.size() == 3)
            labels.push_back(call.arguments[1]);
    }
    ASSERT_NE(firstTick, SIZE_MAX);
    EXPECT_LT(lastFill, firstTick);
    // The zone's four bands, one fill each, all across the scale's strip.
    const uint32_t bands[] = {0x2971D1, 0x1C539C, 0x0E294D, 0x071323};
    ASSERT_EQ(drawn.fills.size(), 4u);
    for (size_t i = 0; i < drawn.fills.size(); ++i)
    {
        EXPECT_EQ(drawn.fills[i], bands[i]) << i;
        EXPECT_GE(drawn.callsNamed("fillRect")[i].arguments[2], mapRect.left + kDrawMapWidth) << i;
    }
    // The labelled ticks (all but one past 127 at 2.95 pixels per velocity):
    // the recording device puts a label's baseline at its box's top + 13,
    // the tick's own row, from the bottom tick at the view's last row up.
    ASSERT_FALSE(labels.empty());
    ASSERT_GE(ticks.size(), labels.size());
    EXPECT_EQ(ticks.front(), mapRect.top + kDrawMapHeight - 1);
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i], ticks[i]) << i;
}

TEST_F(KeyZonesDrawingTest, TheMacroViewFitsAllVelocitiesAndRedrawsOnEditorCodes)
{
    KeyZonesView* made = cmCast<KeyZonesView>(rig.makeView(VsKeyZonesController::kMacroMapView, 400, 128));
    auto* macro = dynamic_cast<KeyZonesMacroView*>(made);
    ASSERT_NE(macro, nullptr);
    frame->addChild(macro);
    EXPECT_FALSE(macro->isMouseEnabled());
    EXPECT_DOUBLE_EQ(macro->getPixelsPerVelocity(), 1.0);
    EXPECT_EQ(macro->getFirstVelocity(), 0);

    addZone(60, 64, 0, 127, "m");
    // A name longer than its zone goes down a column in the macro view's
    // name font too (the adapter's font 12, Helvetica 9).
    // Keys from 70 on, as few as make the zone wider than 15 pixels.
    int32_t highKey = 70;
    for (CRect cell; highKey < 127; ++highKey)
    {
        macro->getCellRect(cell, KeyVelocityRange(70, highKey, 0, 127));
        if (cell.right - 1 - cell.left > 15)
            break;
    }
    VstSample* tall = addZone(70, highKey, 0, 127, "abcdefghijklmnopqrstuvwxyz");
    CRect tallBox;
    macro->getSampleRect(tallBox, tall);
    ASSERT_GT(tallBox.width(), 15);
    ASSERT_LT(tallBox.width(), 26 * 7 - 4);
    auto recorder = CmRef<ColourRecordingDevice>::adopt(new ColourRecordingDevice);
    RecordingDrawContext context(recorder.get());
    macro->drawWithContext(&context);
    // Black background, no velocity scale, names in the small font.
    EXPECT_EQ(recorder->countFills(0x000000), 1u);
    EXPECT_EQ(recorder->countMovesAt(400 - 21), 0u);
    const std::vector<int32_t> cells = cellSizes(*recorder);
    ASSERT_GE(cells.size(), size_t(tallBox.height() / 9)) << "a cell every 9 pixels";
    EXPECT_EQ(cells, std::vector<int32_t>(cells.size(), 9));
    EXPECT_FALSE(macro->isDirty());
    for (int32_t code : {IVsEditor::kSelectedZoneChanged, IVsEditor::kCurrentProgramChanged})
    {
        macro->markDirty(false);
        rig.editor->update(code);
        EXPECT_TRUE(macro->isDirty()) << code;
    }
    macro->markDirty(false);
    rig.editor->update(IVsEditor::kZoneSelectionBitChanged);
    EXPECT_FALSE(macro->isDirty());
}

TEST_F(KeyZonesDrawingTest, SnapshotOfOverlappingZones)
{
    // The host window's size; a dark ground where the keyboard strip would
    // be.
    map->setRect(FTypes::Rect(0, 0, 400, 300), true);
    map->setNavigation({48 / 128.0, 1.0, 1.0, 1.0});
    {
        CDrawContext ground(frame);
        ground.setFillColor(CRgbaColor{40, 40, 48, 255});
        ground.fillRect(CRect(0, 0, 400, 300));
    }
    map->setPatternFill(true);
    VstSample* a = addZone(50, 57, 0, 90, "Piano pp");
    addZone(55, 62, 40, 127, "Piano ff");
    VstSample* b = addZone(60, 66, 0, 63, "Soft");
    b->setKeyFadeRange(60, 62);
    VstSample* muted = addZone(64, 68, 64, 127, "Muted");
    muted->muteWord |= 1u;
    rig.sampler.setSampleSelected(a, true, false);
    rig.sampler.setSelectedSample(b);
    {
        CDrawContext context(map);
        map->drawWithContext(&context);
    }
    EXPECT_TRUE(
        testsupport::matchesSnapshot("keyzones", [&](const char* path) { return host->writeCompositePng(path); }));
}

}  // namespace
