// The key-zone map in a fake host window, driven through its page and an
// editor that feeds its scrolling back through the navigation: velocity
// geometry, zone rectangles, auto-scroll at the four edges, hover cursors,
// the read-out, arrow keys, the wheel, and what attaching and removing do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/tests/keyzones/keyzonesfixture.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/zones/vstsample.h"
#include "gui/cursors/ucursor.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ucontroller.h"
#include "platform/events/platforminput.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "plugin/util/notenames.h"

namespace
{

constexpr int32_t kZoneMapWidth = 400;
constexpr int32_t kZoneMapHeight = 378;

std::string zoneMapNote(int32_t key)
{
    char text[16] = {};
    formatNoteName(key, text);
    return text;
}

class KeyZonesViewTest : public plugviewtest::FrameWindowTest
{
protected:
    KeyZonesViewTest() { frameHeight = 400; }
    void SetUp() override
    {
        FrameWindowTest::SetUp();
        map = rig.makeMap(kZoneMapWidth, kZoneMapHeight);
        ASSERT_NE(map, nullptr);
        frame->addChild(map);
        program = rig.sampler.getCurrentPatch();
        ASSERT_NE(program, nullptr);
    }
    // Shows the map at first key, y offset, x zoom and y zoom through the
    // page's navigation: the first pass sets the scroll ranges of the zooms,
    // the second the positions within them.
    void show(int32_t firstKey, double yOffset, double xZoom, double yZoom)
    {
        for (int32_t pass = 0; pass < 2; ++pass)
            rig.navigation().updateFromView({firstKey / 128.0, yOffset, xZoom, yZoom}, true);
        map->resetScrollTracker();
    }
    VstSample* addZone(int32_t lowKey, int32_t highKey, int32_t lowVelocity, int32_t highVelocity)
    {
        VstSample* zone = rig.sampler.addZone(program, lowKey, highKey);
        zone->setRange(KeyVelocityRange(lowKey, highKey, lowVelocity, highVelocity));
        return zone;
    }
    // The middle of the cell of key and velocity, in the map's coordinates.
    FTypes::Point cellCentre(int32_t key, int32_t velocity)
    {
        CRect cell;
        map->getCellRect(cell, KeyVelocityRange(key, key, velocity, velocity));
        return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }
    // The cursor id the map asked for; the sink must show its theme cursor.
    int32_t cursorAfterMove(FTypes::Point where)
    {
        map->onMouseMove(where);
        auto* cursor = dynamic_cast<UCursor*>(controller->getCurrentCursor());
        const uint32_t expected = UCursor(UCursor::kThemeIndex, map->getCursorId()).getThemeCursor();
        EXPECT_EQ(cursor ? cursor->getThemeCursor() : 0u, expected);
        return map->getCursorId();
    }
    std::string readout(FTypes::Point where)
    {
        FTypes::String text;
        map->getTooltip(text, where);
        return text.text() ? text.text() : "";
    }

    keyzonestest::KeyZonesRig rig;
    KeyZonesView* map = nullptr;
    VstSamplerPatch* program = nullptr;
};

TEST_F(KeyZonesViewTest, VelocityRowsAndZoneRectangles)
{
    // Pixels per velocity from the y zoom; the first velocity from the y
    // offset, but never so high that the rows above 127 would show.
    const struct
    {
        double yOffset, yZoom, pixels;
        int32_t first;
    } cases[] = {
        {0.1, 1.0, 2.95, 0},   {0.55, 1.0, 2.95, 0}, {1.0, 1.0, 2.95, 0},     {1.0, 0.0, 25.0, 0},
        {0.1, 0.0, 25.0, 113}, {0.6, 0.0, 25.0, 56}, {0.1, 0.5, 13.975, 101},
    };
    for (const auto& c : cases)
    {
        show(48, c.yOffset, 1.0, c.yZoom);
        EXPECT_NEAR(map->getPixelsPerVelocity(), c.pixels, 1e-9) << c.yOffset << "/" << c.yZoom;
        EXPECT_NEAR(map->getVelocitiesPerPixel() * c.pixels, 1.0, 1e-9);
        EXPECT_EQ(map->getFirstVelocity(), c.first) << c.yOffset << "/" << c.yZoom;
    }

    show(48, 1.0, 1.0, 0.0);
    VstSample* zone = addZone(60, 64, 2, 5);
    CRect sample;
    CRect cell;
    map->getSampleRect(sample, zone);
    map->getCellRect(cell, zone->getRange());
    EXPECT_EQ(cell.left, int32_t(map->stripeKeyX(60)));
    EXPECT_EQ(cell.right, int32_t(map->stripeKeyX(65)));
    EXPECT_EQ(cell.top, kZoneMapHeight - 6 * 25);
    EXPECT_EQ(cell.bottom, kZoneMapHeight - 2 * 25);
    EXPECT_EQ(sample.left, cell.left);
    EXPECT_EQ(sample.top, cell.top);
    EXPECT_EQ(sample.right, cell.right - 1);
    EXPECT_EQ(sample.bottom, cell.bottom - 1);
    EXPECT_EQ(map->velocityAtY(cell.bottom - 1), 2);
    EXPECT_EQ(map->velocityAtY(cell.top), 6) << "the top edge is the next row's bottom";

    // The keyboard strip follows the key zoom.
    const struct
    {
        double xZoom;
        int32_t bitmap;
    } strips[] = {{0.2, 0}, {0.5, 1}, {0.9, 2}};
    for (const auto& s : strips)
    {
        show(0, 1.0, s.xZoom, 0.5);
        EXPECT_EQ(map->getKeyboardBitmapIndex(), s.bitmap) << s.xZoom;
        EXPECT_NE(map->getKeyboardBitmap(), nullptr) << "loaded when attached";
    }
}

TEST_F(KeyZonesViewTest, AutoScrollFollowsThePointerBeyondTheSideEdges)
{
    show(10, 1.0, 1.0, 0.5);
    ASSERT_EQ(map->getLowestKey(), 10);
    int32_t scrolls = 0;
    while (map->autoScroll({-40, 100}) && scrolls < 50)
        ++scrolls;
    EXPECT_EQ(map->getLowestKey(), 0);
    EXPECT_EQ(scrolls, 10) << "one key per step at this distance";

    // A pointer moving back towards the view does not scroll on that call.
    show(10, 1.0, 1.0, 0.5);
    EXPECT_TRUE(map->autoScroll({-40, 100}));
    EXPECT_EQ(map->getLowestKey(), 9);
    EXPECT_FALSE(map->autoScroll({-20, 100}));
    EXPECT_EQ(map->getLowestKey(), 9);
    EXPECT_TRUE(map->autoScroll({-20, 100}));
    EXPECT_EQ(map->getLowestKey(), 8);
    EXPECT_FALSE(map->autoScroll({200, 100})) << "inside: nothing";

    // To the right the key zoom's own limit ends it.
    const struct
    {
        double xZoom;
        int32_t lastFirstKey;
    } limits[] = {{0.2, 20}, {0.5, 75}, {0.9, 101}};
    for (const auto& l : limits)
    {
        show(0, 1.0, l.xZoom, 0.5);
        for (int32_t step = 0; step < 200; ++step)
            map->autoScroll({kZoneMapWidth + 200, 100});
        EXPECT_EQ(map->getLowestKey(), l.lastFirstKey) << l.xZoom;
        EXPECT_EQ(map->getLastVisibleKey(), map->stripeKeyAtX(kZoneMapWidth));
    }
}

TEST_F(KeyZonesViewTest, AutoScrollAtTopAndBottomEndsEvenWhenNothingMoves)
{
    show(48, 0.1, 1.0, 0.0);
    ASSERT_EQ(map->getFirstVelocity(), 113);
    // 100 pixels below at 25 pixels per velocity: 5 velocities a step.
    EXPECT_TRUE(map->autoScroll({100, kZoneMapHeight + 100}));
    EXPECT_EQ(map->getFirstVelocity(), 108);
    EXPECT_TRUE(map->autoScroll({100, -100}));
    EXPECT_EQ(map->getFirstVelocity(), 113) << "up to where the rows above 127 would show";

    // With a navigation that does not move the map, both searches give up
    // once the step passes the whole range.
    rig.editor->feedBack = false;
    for (const int32_t y : {kZoneMapHeight + 100, -100})
    {
        map->resetScrollTracker();
        if (y < 0)
        {
            rig.editor->feedBack = true;
            show(48, 1.0, 1.0, 0.0);
            rig.editor->feedBack = false;
            map->resetScrollTracker();
        }
        const int32_t before = rig.editor->navigationCalls;
        EXPECT_TRUE(map->autoScroll({100, y}));
        EXPECT_GT(rig.editor->navigationCalls - before, 1);
        EXPECT_LE(rig.editor->navigationCalls - before, 130) << y;
    }
}

TEST_F(KeyZonesViewTest, HoverCursorsShowWhatAPressWouldDo)
{
    // From key 52 on, the zone and the space right of it lie clear of the
    // velocity scale.
    show(52, 1.0, 1.0, 0.0);
    VstSample* zone = addZone(60, 64, 2, 5);
    CRect box;
    map->getSampleRect(box, zone);
    const int32_t midX = (box.left + box.right) / 2;
    const int32_t midY = (box.top + box.bottom) / 2;
    // Cursors: 0 arrow, 5 left-right, 6 up-down, 7 cross, 9 move. Toolkit
    // modifiers: shift 1, option 2, command 4.
    const struct
    {
        int32_t x, y, modifiers, cursor;
    } cases[] = {
        {midX, midY, 0, 9},
        {box.right - 3, midY, 0, 5},
        {box.left + 3, midY, 0, 5},
        {midX, box.top + 3, 0, 6},
        {midX, box.bottom - 3, 0, 6},
        {box.right - 2, box.bottom - 2, 0, 7},
        {box.left + 2, box.top + 2, 0, 7},
        {box.right + 5, midY, 0, 0},
        {midX, midY, 4, 0},
        {midX, midY, 2 | 4, 5},
        {midX, midY, 1 | 2 | 4, 6},
        {midX, midY, 1 | 4, 0},
        {midX, midY, 1, 9},
    };
    for (const auto& c : cases)
    {
        controller->setKeyModifiers(c.modifiers);
        EXPECT_EQ(cursorAfterMove({c.x, c.y}), c.cursor) << c.x << "," << c.y << " modifiers " << c.modifiers;
    }
    controller->setKeyModifiers(0);

    // Narrower columns at smaller zooms take a smaller edge tolerance.
    show(48, 1.0, 0.2, 0.0);
    map->getSampleRect(box, zone);
    EXPECT_EQ(cursorAfterMove({box.right - 4, (box.top + box.bottom) / 2}), 9);
    EXPECT_EQ(cursorAfterMove({box.right - 2, (box.top + box.bottom) / 2}), 5);

    // Locked, the cursor stays as it was.
    EXPECT_EQ(cursorAfterMove({box.right + 5, (box.top + box.bottom) / 2}), 0);
    rig.page->setKeyzoneLocked(true);
    EXPECT_EQ(cursorAfterMove({(box.left + box.right) / 2, (box.top + box.bottom) / 2}), 0);
    rig.page->setKeyzoneLocked(false);
    EXPECT_EQ(cursorAfterMove({(box.left + box.right) / 2, (box.top + box.bottom) / 2}), 9);

    map->onMouseLeave({0, 0});
    EXPECT_EQ(cursorAfterMove({-100, -100}), 0);

    // The velocity scale lies over the zones: a zone under it takes the
    // move there as anywhere.
    addZone(0, 127, 0, 127);
    const int32_t scale = kZoneMapWidth - KeyZonesView::kVelocityScaleWidth;
    EXPECT_EQ(cursorAfterMove({scale - 1, (box.top + box.bottom) / 2}), 9);
    EXPECT_EQ(cursorAfterMove({scale, (box.top + box.bottom) / 2}), 9);
    EXPECT_EQ(cursorAfterMove({kZoneMapWidth - 20, (box.top + box.bottom) / 2}), 9);
}

TEST_F(KeyZonesViewTest, TheReadOutNamesThePointAndWhatIsGoingOn)
{
    show(48, 1.0, 1.0, 0.0);
    VstSample* zone = addZone(60, 64, 2, 5);
    zone->setName("Soft C");
    zone->rootKey = 62;

    const std::string empty = "Key: " + zoneMapNote(50) + " (50), Vel.:3";
    EXPECT_EQ(readout(cellCentre(50, 3)), empty) << "an empty spot";
    char volume[32] = {};
    char pan[32] = {};
    zone->getParameterText(0, volume);
    zone->getParameterText(1, pan);
    EXPECT_EQ(readout(cellCentre(61, 4)), std::string("Soft C [") + volume + "-" + pan + "]\nKey:[C  3-E  3] R:D  3 " +
                                              "Vel.:[2-5]\nKey: C# 3 (61), Vel.:4");

    const struct
    {
        int32_t mode;
        const char* text;
    } modes[] = {
        {KeyZonesView::kResizing, "Resize Sample(s)\nKey: C# 3 (61), Vel.:4"},
        {KeyZonesView::kMoving, "Move Sample(s)\nFrom Key: C  3 (60), Vel.:2\nTo     Key: D  3 (62), Vel.: 7  (2 5)"},
        {KeyZonesView::kSelecting, "Sample(s) Selection\nKey: [C  3 - D  3] (60 - 62)\nVel.: [2 - 7]"},
    };
    for (const auto& m : modes)
    {
        map->setOperation(m.mode, 60, 2, 62, 7);
        EXPECT_EQ(readout(cellCentre(61, 4)), m.text) << m.mode;
    }
    map->setOperation(KeyZonesView::kNoOperation, 0, 0, 0, 0);

    // The velocity scale lies over the zones: the read-out names the zone
    // under it.
    VstSample* wide = addZone(0, 127, 0, 127);
    wide->setName("Wide");
    const int32_t scale = kZoneMapWidth - KeyZonesView::kVelocityScaleWidth;
    EXPECT_EQ(readout({scale - 1, cellCentre(61, 4).y}).rfind("Wide [", 0), 0u) << "left of the scale";
    EXPECT_EQ(readout({scale, cellCentre(61, 4).y}).rfind("Wide [", 0), 0u) << "on the scale";

    FTypes::String text("stale");
    EXPECT_FALSE(map->getTooltip(text, {kZoneMapWidth, 10}));
    EXPECT_EQ(text.text() ? std::string(text.text()) : std::string(), "") << "outside: emptied";
}

TEST_F(KeyZonesViewTest, ArrowKeysAndTheWheelScrollAndWalkTheZones)
{
    show(48, 1.0, 1.0, 0.5);
    const struct
    {
        uint8_t key, modifier;
        int32_t firstKey, firstVelocity;
    } scrolls[] = {
        {11, 0, 47, 0},
        {13, 0, 48, 0},
        {13, CKeyCode::kCommand, 48, 1},
        {11, CKeyCode::kCommand, 48, 0},
    };
    for (const auto& s : scrolls)
    {
        EXPECT_EQ(map->handleKey({0, s.key, s.modifier}), 1);
        EXPECT_EQ(map->getLowestKey(), s.firstKey) << int(s.key) << "/" << int(s.modifier);
        EXPECT_EQ(map->getFirstVelocity(), s.firstVelocity) << int(s.key) << "/" << int(s.modifier);
    }
    EXPECT_EQ(map->handleKey({0, 2, 0}), -1);

    // Without a context the wheel scrolls keys; with Command, velocities.
    EXPECT_TRUE(map->handleWheel(nullptr, UPoint(10, 10), 1.0f));
    EXPECT_EQ(map->getLowestKey(), 47);
    EXPECT_TRUE(map->handleWheel(nullptr, UPoint(10, 10), -1.0f));
    EXPECT_EQ(map->getLowestKey(), 48);
    PlatformInput::set({0, UKeyCode::kCommand, 0, 0});
    controller->setKeyModifiers(UKeyCode::kCommand);
    CDrawContext context(map);
    EXPECT_TRUE(map->handleWheel(&context, UPoint(10, 10), 1.0f));
    EXPECT_EQ(map->getFirstVelocity(), 1);
    EXPECT_TRUE(rig.page->scrollView(UPoint(10, 10), 1.0f)) << "the page's wheel ignores the modifiers";
    EXPECT_EQ(map->getLowestKey(), 47);
    PlatformInput::set({});
    controller->setKeyModifiers(0);

    // Up and down walk the zones of the edit zone's folder, wrapping; shift
    // keeps the selection.
    for (const int32_t low : {10, 30, 50})
        addZone(low, low + 10, 0, 127);
    // In the program's order.
    std::vector<VstSample*> zones;
    for (int32_t i = 0; i < program->getSampleCount(); ++i)
        zones.push_back(program->getSample(i));
    ASSERT_EQ(zones.size(), 3u);
    program->deselectAll();
    rig.sampler.setSelectedSample(zones[1]);
    auto selected = [&]
    {
        std::string bits;
        for (VstSample* zone : zones)
            bits += (zone->zoneFlags & VstSampleParameters::kSelected) ? '1' : '0';
        return bits;
    };
    const struct
    {
        uint8_t key, modifier;
        int32_t edit;
        const char* selection;
    } walks[] = {{14, 0, 2, "001"}, {14, 0, 0, "100"}, {12, 0, 2, "001"}, {12, CKeyCode::kShift, 1, "011"}};
    for (const auto& w : walks)
    {
        EXPECT_EQ(map->handleKey({0, w.key, w.modifier}), 1);
        EXPECT_EQ(rig.sampler.getSelectedSample(), zones[w.edit]);
        EXPECT_EQ(selected(), w.selection);
    }

    // A zone reaching to or past an edge is brought to the middle; walking
    // onto it again once it is in full view leaves the view where it is.
    for (size_t i = 0; i < zones.size(); ++i)
    {
        VstSample* zone = zones[i];
        VstSample* before = zones[(i + zones.size() - 1) % zones.size()];
        show(100, 1.0, 1.0, 0.5);
        rig.sampler.setSelectedSample(before);
        EXPECT_EQ(map->handleKey({0, 14, 0}), 1);
        ASSERT_EQ(rig.sampler.getSelectedSample(), zone);
        const int32_t middle = map->stripeKeyAtX(kZoneMapWidth / 2);
        EXPECT_GE(middle, zone->lowKey - 1) << zone->lowKey;
        EXPECT_LE(middle, zone->highKey + 1) << zone->lowKey;
        const int32_t first = map->getLowestKey();
        rig.sampler.setSelectedSample(before);
        EXPECT_EQ(map->handleKey({0, 14, 0}), 1);
        if (zone->lowKey > map->stripeKeyAtX(0) && zone->highKey < map->stripeKeyAtX(kZoneMapWidth - 1))
        {
            EXPECT_EQ(map->getLowestKey(), first) << "in full view: no scroll";
        }
    }

    map->enableMouse(false);
    EXPECT_EQ(map->handleKey({0, 11, 0}), -1);
    EXPECT_FALSE(map->handleWheel(nullptr, UPoint(10, 10), 1.0f));
}

TEST_F(KeyZonesViewTest, RemovingTheMapDropsItsBitmapsAndItsUndoSnapshot)
{
    addZone(60, 64, 0, 127);
    VstSamplerClipboard* clipboard = rig.sampler.getClipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->copyProgram(program);
    ASSERT_GE(clipboard->getSnapshotSlot(), 0);
    ASSERT_NE(clipboard->getSnapshot(), nullptr);
    EXPECT_NE(map->getKeyboardBitmap(), nullptr);

    map->setUndoSnapshotTaken(true);
    frame->removeChild(map);
    EXPECT_EQ(map->getKeyboardBitmap(), nullptr);
    EXPECT_FALSE(map->hasUndoSnapshot());
    EXPECT_EQ(clipboard->getSnapshotSlot(), -1);
    EXPECT_EQ(clipboard->getSnapshot()->getSampleCount(), 0);
    map->release();
    EXPECT_EQ(rig.page->getView(), nullptr) << "the page heard it go";
    map = nullptr;
}

}  // namespace
