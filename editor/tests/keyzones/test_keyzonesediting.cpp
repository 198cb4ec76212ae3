// Mouse editing on the key-zone map with a scripted user and a main editor
// that records its menus and rename commands: selection across programs,
// command toggles and rubber bands, menus and renames, moves (root keys,
// fine mode, range limits), edge resizes, the one undo snapshot per
// gesture, splits, drops, browser drags and the page's zone operations.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessenger.h"
#include "browser/import/iimportitem.h"
#include "browser/import/importitems.h"
#include "editor/keyzones/keyzonesdragfeedback.h"
#include "editor/main/vexoraeditor.h"
#include "editor/tests/keyzones/keyzonesfixture.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/zones/vstsample.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/events/ucarboneventhandler.h"
#include "platform/events/platformevent.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

constexpr int32_t kEditMapWidth = 400;
constexpr int32_t kEditMapHeight = 378;
// Modifier bits of the scripted user.
constexpr uint32_t kShift = 1;
constexpr uint32_t kOption = 2;
constexpr uint32_t kCommand = 4;
constexpr uint32_t kControl = 8;

// The main editor with its menus and renames recorded instead of shown;
// the map's scrolling goes back through the page's navigation.
class MenuRecordingEditor : public VexoraEditor
{
public:
    explicit MenuRecordingEditor(VstSampler* sampler) : VexoraEditor(sampler) {}
    bool showProgramMenu(VstSamplerPatch* patch) override
    {
        calls.push_back(patch ? "program menu" : "program menu of nothing");
        return true;
    }
    bool showZoneMenu(VstSample* zone) override
    {
        calls.push_back(std::string("zone menu ") + (zone ? zone->name() : ""));
        return true;
    }
    bool interpretCommand(const char* category, const char* name) override
    {
        if (std::strcmp(name, "Rename") != 0)
            return VexoraEditor::interpretCommand(category, name);
        calls.push_back(std::string(category) + "/" + name);
        return true;
    }
    bool performProgramAction(VstSamplerPatch*, const char* category, const char* name) override
    {
        calls.push_back(std::string(category) + "/" + name);
        return true;
    }
    void navigationChanged(const ViewState& state) override
    {
        if (page)
            page->getNavigation()->updateFromView(state, true);
    }

    VsKeyZonesController* page = nullptr;
    std::vector<std::string> calls;
};

// A browser item that gives count zones and imports nothing.
class ZoneMapDragItem : public ImportItemObject
{
    CM_DECLARE_CLASS(ZoneMapDragItem, ImportItemObject)
public:
    ZoneMapDragItem() = default;
    ZoneMapDragItem(const ZoneMapDragItem& other) = default;
    int32_t getSampleCount() override { return zones; }
    bool importItems(CmContainer&, CmContainer&, ImportOptions&) override { return false; }
    int32_t zones = 1;
};
CM_DEFINE_CLASS(ZoneMapDragItem, ImportItemObject)

ImportItems* zoneMapItems(int32_t zones)
{
    auto* item = new ZoneMapDragItem;
    item->zones = zones;
    CmLinkedList list;
    list.append(item);
    ImportItems* items = ImportItems::ImportItemsFromObjects(list);
    item->decrementRefCount();
    return items;
}

// Region text drops: the text and key range the reader was given.
std::string zoneMapRegionText;
int32_t zoneMapRegionKey = -1;
bool zoneMapRegionReader(VstSamplerPatch*, const char* text, int32_t, const KeyVelocityRangeStore& range, bool)
{
    zoneMapRegionText = text;
    zoneMapRegionKey = range.lowKey();
    return false;
}

class KeyZonesEditingTest : public plugviewtest::FrameWindowTest
{
protected:
    KeyZonesEditingTest() { frameHeight = 400; }
    void SetUp() override
    {
        FrameWindowTest::SetUp();
        rig.editor->page = rig.page.get();
        map = rig.makeMap(kEditMapWidth, kEditMapHeight);
        ASSERT_NE(map, nullptr);
        frame->addChild(map);
        program = rig.sampler.getCurrentPatch();
        ASSERT_NE(program, nullptr);
        show(48);
    }
    void show(int32_t firstKey)
    {
        for (int32_t pass = 0; pass < 2; ++pass)
            rig.navigation().updateFromView({firstKey / 128.0, 1.0, 1.0, 1.0}, true);
    }
    VstSample* addZone(VstSamplerPatch* patch, int32_t lowKey, int32_t highKey, int32_t lowVelocity,
                       int32_t highVelocity, const char* name = "zone")
    {
        VstSample* zone = rig.sampler.addZone(patch, lowKey, highKey);
        zone->setRange(KeyVelocityRange(lowKey, highKey, lowVelocity, highVelocity));
        zone->rootKey = lowKey;
        zone->setName(name);
        return zone;
    }
    VstSample* addZone(int32_t lowKey, int32_t highKey, int32_t lowVelocity, int32_t highVelocity,
                       const char* name = "zone")
    {
        return addZone(program, lowKey, highKey, lowVelocity, highVelocity, name);
    }
    // The middle of key and velocity's cell, in the map's coordinates.
    FTypes::Point cell(int32_t key, int32_t velocity)
    {
        CRect box;
        map->getCellRect(box, KeyVelocityRange(key, key, velocity, velocity));
        return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    }
    struct Step
    {
        FTypes::Point at;
        uint32_t modifiers;
    };
    // Presses with buttons and modifiers at the map's point, goes through
    // the steps with the button held and lets go where the press was.
    void click(FTypes::Point at, uint32_t modifiers, const std::vector<Step>& steps = {}, uint32_t buttons = 1,
               uint32_t clicks = 1)
    {
        uint64_t time = 5;
        for (const Step& step : steps)
        {
            const FTypes::Point p = onScreen(step.at.x, step.at.y);
            PlatformInputScript::push({time, buttons, p.x, p.y, step.modifiers});
            time += 5;
        }
        const FTypes::Point last = steps.empty() ? at : steps.back().at;
        const FTypes::Point up = onScreen(last.x, last.y);
        PlatformInputScript::push({time, 0, up.x, up.y, 0});
        setClickCount(clicks);
        const FTypes::Point down = onScreen(at.x, at.y);
        PlatformInput::set({buttons, modifiers, down.x, down.y});
        controller->updateModifierFlags();
        map->onMouseDown(at);
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
        PlatformInput::set({});
        // Later presses (of other tests too) are single clicks.
        setClickCount(1);
    }
    // The click count the next press reads.
    static void setClickCount(uint32_t clicks)
    {
        PlatformEvent press(platformFourCC("mous"), 1);
        press.set(UCarbonEventHandler::kClickCountParam, UCarbonEventHandler::kUInt32Type, clicks);
        FTypes::Point ignored;
        UCarbonEventHandler::get()->readMouseEvent(press, true, ignored);
    }
    static bool selected(const VstSample* zone) { return (zone->zoneFlags & VstSampleParameters::kSelected) != 0; }
    KeyVelocityRange rangeOf(int32_t index)
    {
        VstSamplerPatch* current = rig.sampler.getCurrentPatch();
        return current->getSample(index)->getRange();
    }

    PlatformInputScript::Scope script;
    keyzonestest::KeyZonesRigOf<MenuRecordingEditor> rig;
    KeyZonesView* map = nullptr;
    VstSamplerPatch* program = nullptr;
};

// ----- selection, menus and renames ---------------------------------------------------------

TEST_F(KeyZonesEditingTest, AClickSelectsInAllProgramsAndCommandTogglesWithABand)
{
    VstSample* a = addZone(60, 62, 0, 127, "a");
    VstSample* b = addZone(66, 68, 0, 127, "b");
    VstSamplerPatch* other = rig.sampler.getProgramPatch(5);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, program);
    VstSample* elsewhere = addZone(other, 10, 20, 0, 127);
    rig.sampler.setSampleSelected(elsewhere, true, false);
    rig.sampler.setSampleSelected(b, true, false);

    // Plain click (shift too) on an unselected zone: it alone is selected,
    // in every program, and becomes the edit zone.
    click(cell(61, 64), kShift);
    EXPECT_TRUE(selected(a));
    EXPECT_FALSE(selected(b));
    EXPECT_FALSE(selected(elsewhere));
    EXPECT_EQ(rig.sampler.getSelectedSample(), a);

    // Command-click on the selected zone deselects it; the additive band
    // dragged over b deselects b too and leaves the rest.
    rig.sampler.setSampleSelected(b, true, false);
    rig.sampler.setSampleSelected(elsewhere, true, false);
    click(cell(61, 64), kCommand, {{cell(67, 64), kCommand}});
    EXPECT_FALSE(selected(a));
    EXPECT_FALSE(selected(b));
    EXPECT_TRUE(selected(elsewhere));
    EXPECT_EQ(map->getOperation(), KeyZonesView::kNoOperation);

    // An empty spot: a replacing band selects what it covers only.
    rig.sampler.setSampleSelected(a, true, false);
    click(cell(64, 20), 0, {{cell(66, 30), 0}, {cell(67, 40), 0}});
    EXPECT_FALSE(selected(a));
    EXPECT_TRUE(selected(b));
}

TEST_F(KeyZonesEditingTest, MenusAndRenamesGoToTheMainEditor)
{
    addZone(60, 62, 0, 127, "a");
    const struct
    {
        FTypes::Point at;
        uint32_t modifiers, buttons, clicks;
        const char* call;
    } cases[] = {
        {cell(61, 64), 0, 4, 1, "zone menu a"},   {cell(61, 64), kControl, 1, 1, "zone menu a"},
        {cell(55, 64), 0, 4, 1, "program menu"},  {{kEditMapWidth - 5, 100}, kControl, 1, 1, "program menu"},
        {cell(61, 64), 0, 1, 2, "Sample/Rename"}, {cell(55, 64), 0, 1, 2, "Program/Rename"},
    };
    for (const auto& c : cases)
    {
        rig.editor->calls.clear();
        click(c.at, c.modifiers, {}, c.buttons, c.clicks);
        ASSERT_EQ(rig.editor->calls.size(), 1u) << c.call;
        EXPECT_EQ(rig.editor->calls[0], c.call);
    }
}

// The velocity scale is drawn over the zones along the right edge: clicks,
// double clicks and the rubber band there reach the zones under it; only the
// right button (or control) within 13 pixels of the edge opens the program's
// menu.
TEST_F(KeyZonesEditingTest, ClicksOnTheVelocityScaleReachTheZonesUnderIt)
{
    VstSample* wide = addZone(0, 127, 0, 63, "wide");
    const int32_t scale = kEditMapWidth - KeyZonesView::kVelocityScaleWidth;
    const int32_t y = cell(60, 32).y;
    const struct
    {
        int32_t x;
        uint32_t modifiers, buttons, clicks;
        bool selected;
        std::vector<std::string> calls;
    } cases[] = {
        {scale - 1, 0, 1, 1, true, {}},
        {scale, 0, 1, 1, true, {}},
        {kEditMapWidth - 1, 0, 1, 1, true, {}},
        {scale, 0, 1, 2, true, {"Sample/Rename"}},
        {kEditMapWidth - 13, 0, 4, 1, false, {"zone menu wide"}},
        {kEditMapWidth - 12, 0, 4, 1, false, {"program menu"}},
        {kEditMapWidth - 12, kControl, 1, 1, false, {"program menu"}},
    };
    for (const auto& c : cases)
    {
        rig.sampler.deselectAllPrograms();
        rig.editor->calls.clear();
        click({c.x, y}, c.modifiers, {}, c.buttons, c.clicks);
        EXPECT_EQ(selected(wide), c.selected) << c.x << " buttons " << c.buttons << " clicks " << c.clicks;
        EXPECT_EQ(rig.editor->calls, c.calls) << c.x << " buttons " << c.buttons << " clicks " << c.clicks;
    }

    // A band started on the scale above the zone selects it when dragged
    // down over it.
    rig.sampler.deselectAllPrograms();
    click({kEditMapWidth - 5, cell(60, 100).y}, 0, {{{kEditMapWidth - 40, cell(60, 40).y}, 0}});
    EXPECT_TRUE(selected(wide));
}

// ----- moves and resizes --------------------------------------------------------------------

TEST_F(KeyZonesEditingTest, MovesKeepRootKeysWithOptionAndStayInsideTheRange)
{
    // Pressed 10 pixels right of the zone's left edge and moved to 10 pixels
    // right of key 62's: the left edge follows to key 62.
    const FTypes::Point to(int32_t(map->stripeKeyX(62)) + 10, cell(62, 40).y);
    const struct
    {
        uint32_t modifiers;
        int32_t lowKey, root;
    } cases[] = {{0, 62, 62}, {kOption, 62, 60}};
    for (const auto& c : cases)
    {
        VstSample* zone = addZone(60, 64, 20, 60);
        CRect box;
        map->getSampleRect(box, zone);
        click({box.left + 10, to.y}, c.modifiers, {{to, c.modifiers}});
        EXPECT_EQ(zone->lowKey, c.lowKey) << c.modifiers;
        EXPECT_EQ(zone->highKey, c.lowKey + 4);
        EXPECT_EQ(zone->rootKey, c.root) << c.modifiers;
        EXPECT_EQ(zone->lowVelocity, 20);
        program->removeSample(zone, true);
    }

    // Two selected zones: the move is cut so that both stay in 0..127 (the
    // high one reaches 127, the clicked one moves as far).
    VstSample* clicked = addZone(60, 64, 40, 60);
    VstSample* high = addZone(70, 72, 110, 120);
    rig.sampler.setSampleSelected(high, true, false);
    rig.sampler.setSampleSelected(clicked, true, false);
    click(cell(62, 50), 0, {{cell(62, 70), 0}});
    EXPECT_EQ(high->getRange(), KeyVelocityRange(70, 72, 117, 127));
    EXPECT_EQ(clicked->getRange(), KeyVelocityRange(60, 64, 47, 67));
}

TEST_F(KeyZonesEditingTest, ShiftDuringAMoveSlowsItToAQuarterAndASixth)
{
    VstSample* zone = addZone(60, 61, 40, 50);
    CRect box;
    map->getSampleRect(box, zone);
    const FTypes::Point from = cell(60, 45);
    // Shift comes in at the press point, then 80 pixels right and 60 up.
    const FTypes::Point to(from.x + 80, from.y - 60);
    click(from, 0, {{from, kShift}, {to, kShift}});
    const int32_t left = box.left + 1 + 80 / 4;
    const int32_t top = box.top + 1 - 60 / 6;
    EXPECT_EQ(zone->lowKey, map->stripeKeyAtX(left));
    EXPECT_EQ(zone->highVelocity, map->velocityAtY(top));
    EXPECT_EQ(zone->highVelocity - zone->lowVelocity, 10);
}

TEST_F(KeyZonesEditingTest, EdgesStopAtTheOppositeBoundAndOneSnapshotUndoesTheGesture)
{
    // From key 50 on, the zone's right edge lies clear of the velocity scale.
    show(50);
    VstSample* zone = addZone(60, 64, 20, 100);
    CRect box;
    map->getSampleRect(box, zone);
    const int32_t middleY = (box.top + box.bottom) / 2;
    const int32_t middleX = (box.left + box.right) / 2;
    // The right edge dragged far left stops at the low key.
    click({box.right - 1, middleY}, 0, {{cell(62, 60), 0}, {cell(50, 60), 0}});
    EXPECT_EQ(rangeOf(0).highKey, 60);
    EXPECT_EQ(rangeOf(0).lowKey, 60);
    EXPECT_TRUE(map->hasUndoSnapshot());

    // Undo brings back the program as it was before the whole gesture.
    rig.editor->interpretCommand("Edit", "Undo");
    EXPECT_EQ(rangeOf(0), KeyVelocityRange(60, 64, 20, 100));

    // The top edge dragged below the low velocity stops at it.
    zone = rig.sampler.getCurrentPatch()->getSample(0);
    map->getSampleRect(box, zone);
    click({middleX, box.top + 1}, 0, {{cell(62, 80), 0}, {cell(62, 5), 0}});
    EXPECT_EQ(rangeOf(0).highVelocity, 20);
    EXPECT_EQ(rangeOf(0).lowVelocity, 20);

    // Removing the map discards its snapshot.
    ASSERT_GE(rig.sampler.getClipboard()->getSnapshotSlot(), 0);
    frame->removeChild(map);
    EXPECT_EQ(rig.sampler.getClipboard()->getSnapshotSlot(), -1);
    EXPECT_FALSE(map->hasUndoSnapshot());
    frame->addChild(map);
}

TEST_F(KeyZonesEditingTest, ShiftResizesEverySelectedZoneFromACorner)
{
    VstSample* zone = addZone(60, 62, 30, 90);
    VstSample* other = addZone(50, 52, 10, 20);
    // Both selected: a click on an unselected zone would select it alone.
    rig.sampler.setSampleSelected(zone, true, false);
    rig.sampler.setSampleSelected(other, true, false);
    CRect box;
    map->getSampleRect(box, zone);
    // Bottom-right corner to key 64, velocity 40: two keys more, ten
    // velocities less at the bottom, for both zones.
    click({box.right - 1, box.bottom - 1}, kShift, {{cell(64, 40), kShift}});
    EXPECT_EQ(zone->getRange(), KeyVelocityRange(60, 64, 40, 90));
    EXPECT_EQ(other->getRange(), KeyVelocityRange(50, 54, 20, 20));
    EXPECT_TRUE(selected(other));
}

TEST_F(KeyZonesEditingTest, WhileLockedClicksSelectButNothingMoves)
{
    VstSample* zone = addZone(60, 64, 20, 100);
    rig.page->setKeyzoneLocked(true);
    click(cell(62, 60), 0, {{cell(66, 60), 0}});
    EXPECT_TRUE(selected(zone));
    EXPECT_EQ(zone->getRange(), KeyVelocityRange(60, 64, 20, 100));
    click(cell(62, 60), kCommand | kOption);
    EXPECT_EQ(program->getSampleCount(), 1);
}

TEST_F(KeyZonesEditingTest, SplitsAtTheKeyOrVelocityUnderThePointer)
{
    const struct
    {
        int32_t key;
        uint32_t modifiers;
        KeyVelocityRange first, second;
    } cases[] = {
        {62, kCommand | kOption, {60, 61, 20, 100}, {62, 64, 20, 100}},
        {60, kCommand | kOption, {60, 64, 20, 100}, {}},
    };
    for (const auto& c : cases)
    {
        while (program->getSampleCount() > 0)
            program->removeSample(program->getSample(0), true);
        addZone(60, 64, 20, 100);
        click(cell(c.key, 60), c.modifiers);
        VstSamplerPatch* current = rig.sampler.getCurrentPatch();
        const int32_t expected = c.second.lowKey < 0 ? 1 : 2;
        ASSERT_EQ(current->getSampleCount(), expected) << c.key;
        std::vector<KeyVelocityRange> ranges;
        for (int32_t i = 0; i < current->getSampleCount(); ++i)
            ranges.push_back(current->getSample(i)->getRange());
        EXPECT_NE(std::find(ranges.begin(), ranges.end(), c.first), ranges.end()) << c.key;
        if (expected == 2)
        {
            EXPECT_NE(std::find(ranges.begin(), ranges.end(), c.second), ranges.end()) << c.key;
        }
        program = current;
    }
    // Shift too: at the velocity.
    while (program->getSampleCount() > 0)
        program->removeSample(program->getSample(0), true);
    addZone(60, 64, 20, 100);
    click(cell(62, 60), kShift | kCommand | kOption);
    VstSamplerPatch* current = rig.sampler.getCurrentPatch();
    ASSERT_EQ(current->getSampleCount(), 2);
    EXPECT_EQ(std::min(current->getSample(0)->highVelocity, current->getSample(1)->highVelocity), 59);
}

// ----- the page's zone operations -----------------------------------------------------------

TEST_F(KeyZonesEditingTest, PageOperationsMoveResizeAndCentreThroughTheMap)
{
    VstSample* zone = addZone(60, 64, 20, 100);
    VstSamplerPatch* folder = program->addChildFolder();
    ASSERT_NE(folder, nullptr);
    VstSample* inside = addZone(folder, 126, 127, 0, 10);
    rig.sampler.setSampleSelected(zone, true, false);
    rig.sampler.setSampleSelected(inside, true, false);

    // Each patch level is limited for its own zones.
    rig.page->moveSelectedSamples(program, 3, 5, true);
    EXPECT_EQ(zone->getRange(), KeyVelocityRange(63, 67, 25, 105));
    EXPECT_EQ(zone->rootKey, 63);
    EXPECT_EQ(inside->getRange(), KeyVelocityRange(126, 127, 5, 15));

    // A resize never passes the opposite bound.
    rig.page->resizeSelectedSamples(program, 10, -2, 0, -200);
    EXPECT_EQ(zone->getRange(), KeyVelocityRange(67, 67, 25, 25));

    show(0);
    EXPECT_TRUE(rig.page->centerOnSample(program, zone));
    EXPECT_GT(map->getLowestKey(), 0);
    EXPECT_FALSE(rig.page->centerOnSample(nullptr, zone));
}

// ----- drops --------------------------------------------------------------------------------

TEST_F(KeyZonesEditingTest, DropsImportOnTheKeyUnderThePointer)
{
    const std::string folder = ::testing::TempDir() + "keyzones-drop";
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    for (const char* name : {"/one.wav", "/two.wav", "/three.wav"})
    {
        paths.push_back(folder + name);
        zonetest::writeWave(paths.back(), 100, 1);
    }
    const char* names[3] = {paths[0].c_str(), paths[1].c_str(), paths[2].c_str()};
    const FTypes::Point at = cell(60, 64);
    const UPoint where(at.x, at.y);
    ASSERT_TRUE(map->handleFileDrop(names, 3, KeyZonesView::kDropFiles, where));
    VstSamplerPatch* current = rig.sampler.getCurrentPatch();
    ASSERT_EQ(current->getSampleCount(), 3);
    EXPECT_EQ(current->getSample(0)->getRange(), KeyVelocityRange(60, 60, 0, 127));
    EXPECT_TRUE(map->hasUndoSnapshot());

    // Region text goes to the region reader at the key.
    VstSamplerPatch::RegionXmlReader previous = VstSamplerPatch::setRegionXmlReader(zoneMapRegionReader);
    const char* text[1] = {"<?xml version=\"1.0\"?><vst-xml/>"};
    EXPECT_TRUE(map->handleFileDrop(text, 1, KeyZonesView::kDropRegionText, where));
    VstSamplerPatch::setRegionXmlReader(previous);
    EXPECT_EQ(zoneMapRegionText, text[0]);
    EXPECT_EQ(zoneMapRegionKey, 60);
    // Text that is no region text is refused.
    const char* plain[1] = {"not xml"};
    EXPECT_FALSE(map->handleFileDrop(plain, 1, KeyZonesView::kDropRegionText, where));

    // The sampler's zones: the selection is copied, then pasted on the key.
    current->deselectAll();
    rig.sampler.setSampleSelected(current->getSample(2), true, false);
    EXPECT_TRUE(map->handleFileDrop(nullptr, 0, KeyZonesView::kDropZonesText, UPoint(cell(70, 64).x, 0)));
    current = rig.sampler.getCurrentPatch();
    EXPECT_EQ(current->getSampleCount(), 4);
    EXPECT_EQ(rig.sampler.getSelectedSample(), nullptr);

    // A program file makes no zone of the drop's own, but loads its program:
    // the drop answers true and redraws; a file nothing reads answers false.
    VstSamplerPatch* saved = rig.sampler.getProgramPatch(7);
    ASSERT_NE(saved, nullptr);
    const std::string program = folder + "/saved.fxp";
    ASSERT_TRUE(rig.sampler.saveProgramFile(VstPath(program.c_str()), saved));
    const std::string junk = folder + "/junk.bin";
    std::filesystem::copy_file(paths[0], junk);
    std::filesystem::resize_file(junk, 3);
    const struct
    {
        std::string path;
        bool answer;
    } files[] = {{program, true}, {junk, false}};
    for (const auto& f : files)
    {
        const char* one[1] = {f.path.c_str()};
        map->markDirty(false);
        EXPECT_EQ(map->handleFileDrop(one, 1, KeyZonesView::kDropFiles, where), f.answer) << f.path;
        EXPECT_EQ(map->isDirty(), f.answer) << f.path;
    }

    // Unknown types are refused; without a program nothing happens.
    EXPECT_FALSE(map->handleFileDrop(names, 3, 7, where));
    map->enableMouse(false);
    EXPECT_FALSE(map->handleFileDrop(names, 3, KeyZonesView::kDropFiles, where));
    map->enableMouse(true);
    rig.sampler.destroyEngine();
    ASSERT_EQ(rig.sampler.getCurrentPatch(), nullptr);
    EXPECT_TRUE(map->handleFileDrop(names, 3, KeyZonesView::kDropFiles, where));
    std::filesystem::remove_all(folder);
}

TEST_F(KeyZonesEditingTest, DragFeedbackChoosesTheMappingByThePointer)
{
    const int32_t bottom = kEditMapHeight - 10;
    const FTypes::Point black = cell(61, 64);
    const FTypes::Point white = cell(60, 64);
    const struct
    {
        int32_t zones;
        FTypes::Point at;
        bool command;
        int32_t mode, keysPerSample;
    } cases[] = {
        {1, {white.x, bottom}, false, ImportOptions::kMapChromatic, 1},
        {2, {white.x, bottom}, false, ImportOptions::kMapVelocity, 1},
        {2, {white.x, bottom}, true, ImportOptions::kMapOverlapping, 1},
        {1, {black.x, 5}, true, ImportOptions::kMapOnBlackKeys, 1},
        {1, {white.x, 5}, true, ImportOptions::kMapOnWhiteKeys, 1},
        {1, {white.x, 0}, false, ImportOptions::kMapChromatic, 13},
        {1, {white.x, kEditMapHeight / 2 - 1}, false, ImportOptions::kMapChromatic, 1},
    };
    for (const auto& c : cases)
    {
        KeyZonesDragFeedback feedback(zoneMapItems(c.zones), &rig.sampler);
        feedback.place(*map, c.at, c.command);
        EXPECT_EQ(feedback.getOptions().mappingMode, c.mode) << c.at.y << " " << c.command;
        EXPECT_EQ(int32_t(feedback.getOptions().keysPerSample), c.keysPerSample) << c.at.y;
        EXPECT_EQ(feedback.getOptions().range.highVelocity(), 127);
        RecordingDrawDevice recorder;
        feedback.drawPreview(*map, recorder);
        EXPECT_FALSE(recorder.callsNamed("frameRect").empty());
    }
}

TEST_F(KeyZonesEditingTest, ABrowserDropPostsTheImportOrAnswersNothing)
{
    CmRef<UDragPack> drag = CmRef<UDragPack>::adopt(new UDragPack);
    ImportItems* items = zoneMapItems(2);
    drag->add(items);
    items->decrementRefCount();
    ASSERT_TRUE(map->onDragEnter(cell(60, 64), drag.get()));
    auto* feedback = dynamic_cast<KeyZonesDragFeedback*>(drag->getFeedback());
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->getOptions().target, program);
    // Shown over the lowest quarter: two samples split the velocities of the
    // key; the outlined area is what hiding gives back.
    const FTypes::Point low(cell(60, 64).x, kEditMapHeight - 5);
    const FTypes::Point at = onScreen(low.x, low.y);
    PlatformInput::set({0, 0, at.x, at.y});
    feedback->show(drag.get(), map);
    EXPECT_EQ(feedback->getOptions().mappingMode, ImportOptions::kMapVelocity);
    EXPECT_EQ(feedback->getOptions().range.lowKey(), 60);
    EXPECT_EQ(map->getOperation(), KeyZonesView::kMoving);
    EXPECT_FALSE(feedback->getDrawnRect().isEmpty());
    feedback->hide(drag.get(), map);
    EXPECT_TRUE(feedback->getDrawnRect().isEmpty());
    PlatformInput::set({});
    map->onDragLeave(low, drag.get());
    EXPECT_EQ(map->getOperation(), KeyZonesView::kNoOperation);
    EXPECT_EQ(map->dropImport(drag.get()), 2);
    EXPECT_TRUE(feedback->getOptions().dropped);
    // The import skips the dispatch pass it was posted in; the second one
    // runs it and lets go of the items.
    FMessenger::getGlobal()->dispatchPosted();
    FMessenger::getGlobal()->dispatchPosted();

    // Nothing importable is refused; a drop without a target answers 0.
    CmRef<UDragPack> empty = CmRef<UDragPack>::adopt(new UDragPack);
    EXPECT_FALSE(map->onDragEnter(cell(60, 64), empty.get()));
    CmRef<UDragPack> second = CmRef<UDragPack>::adopt(new UDragPack);
    items = zoneMapItems(1);
    second->add(items);
    items->decrementRefCount();
    ASSERT_TRUE(map->onDragEnter(cell(60, 64), second.get()));
    dynamic_cast<KeyZonesDragFeedback*>(second->getFeedback())->getOptions().target = nullptr;
    EXPECT_EQ(map->dropImport(second.get()), 0);
}

}  // namespace
