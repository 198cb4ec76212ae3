// The sampler's on-screen keyboard in a fake host window driven by scripted
// mouse input: key geometry and navigation, click velocity, the gestures
// through a recording player, playing counts, marks, group bars and labels
// on a recording device, the tool tip, the import preview's placement and
// the drop, creation by class name and a snapshot
// (snapshots/keyboard.png).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessenger.h"
#include "base/object/fclassregistry.h"
#include "base/object/cmref.h"
#include "browser/import/iimportitem.h"
#include "browser/import/importitems.h"
#include "editor/base/ikeyboardplayer.h"
#include "editor/keyboard/keyboardimportfeedback.h"
#include "editor/keyboard/keyboardview.h"
#include "engine/sampler/vstsampler.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/geometry/upolygon.h"
#include "gui/shell/ucontroller.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "testsupport/allocationcounter.h"
#include "testsupport/drawing/recordingdrawdevice.h"
#include "testsupport/drawing/snapshotcheck.h"

namespace
{

constexpr uint32_t kKeyboardScriptShift = 1;
constexpr uint32_t kKeyboardScriptOption = 2;
constexpr uint32_t kKeyboardScriptCommand = 4;
constexpr uint32_t kKeyboardScriptControl = 8;

// One row of key pictures per zoom step, drawn like a piano: white keys
// with grey edges, black keys, a pressed white key in light blue and a
// pressed black key in dark blue. Heights are 100 x zoom (black keys 70 x
// zoom), so at full size a click plays at 127 from y = 60 on.
UBitmap* keyboardTestPicture(int32_t width, int32_t height, uint32_t (*pixel)(int32_t, int32_t, int32_t, int32_t))
{
    auto* bitmap = new UBitmap(UPoint(width, height));
    auto* pixels = static_cast<uint32_t*>(bitmap->getData());
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            pixels[y * width + x] = pixel(x, y, width, height);
    return bitmap;
}

uint32_t keyboardTestOctavePixel(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const double unit = double(width) / 280.0;
    const int32_t blackEdges[] = {26, 66, 146, 186, 226};
    if (y < int32_t(height * 0.7))
        for (int32_t edge : blackEdges)
            if (x >= int32_t(edge * unit) && x < int32_t((edge + 28) * unit))
                return 0xFF202020u;
    const int32_t whiteWidth = width / 7;
    if (whiteWidth > 0 && (x % whiteWidth == whiteWidth - 1 || y == height - 1))
        return 0xFF909090u;
    return 0xFFF8F8F0u;
}

void giveKeyboardTestBitmaps(KeyboardView& view, int32_t blackHeightAtFullSize = 70)
{
    const double zooms[] = {0.25, 0.5, 1.0};
    for (int32_t row = 0; row < 3; row++)
    {
        const double zoom = zooms[row];
        const int32_t height = int32_t(100 * zoom);
        CmRef<UBitmap> octave =
            CmRef<UBitmap>::adopt(keyboardTestPicture(int32_t(280 * zoom), height, &keyboardTestOctavePixel));
        CmRef<UBitmap> white = CmRef<UBitmap>::adopt(keyboardTestPicture(
            int32_t(40 * zoom) - 1, height / 3, [](int32_t, int32_t, int32_t, int32_t) { return 0xFF8CC8F0u; }));
        CmRef<UBitmap> black =
            CmRef<UBitmap>::adopt(keyboardTestPicture(int32_t(28 * zoom), int32_t(blackHeightAtFullSize * zoom),
                                                      [](int32_t, int32_t, int32_t, int32_t) { return 0xFF1E4690u; }));
        UBitmap* pictures[] = {octave.get(), white.get(), black.get()};
        for (int32_t kind = 0; kind < 3; kind++)
        {
            CmRef<CBitmap> bitmap = CmRef<CBitmap>::adopt(new CBitmap(pictures[kind]));
            view.replaceBitmap(KeyboardView::kFirstBitmapNumber + 3 * kind + row, bitmap.get());
        }
    }
}

// Navigation states of each zoom step whose first key is the given one.
NavigationState keyboardState(double zoom, int32_t firstKey)
{
    NavigationState state;
    state.positionX = double(firstKey) / 128.0;
    state.zoomX = zoom <= 0.25 ? 0.2 : (zoom <= 0.5 ? 0.5 : 0.9);
    return state;
}

class KeyboardRecordingPlayer : public IKeyboardPlayer
{
public:
    void playKey(int32_t key, int32_t velocity, bool on) override
    {
        log.push_back((on ? "on " : "off ") + std::to_string(key) + " " + std::to_string(velocity));
    }
    void setRootKey(int32_t key) override { log.push_back("root " + std::to_string(key)); }
    bool showKeyMenu(const FTypes::Point& where, int32_t key, int32_t velocity) override
    {
        log.push_back("menu " + std::to_string(key) + " " + std::to_string(velocity) + " at " +
                      std::to_string(where.x) + "," + std::to_string(where.y));
        return true;
    }
    bool selectKey(int32_t key, bool extend, bool select) override
    {
        log.push_back("select " + std::to_string(key) + (extend ? " add" : "") + (select ? "" : " off"));
        return true;
    }
    bool wheel(const FTypes::Point&, float distance) override
    {
        log.push_back("wheel " + std::to_string(int(distance)));
        return true;
    }
    std::vector<std::string> log;
};

class KeyboardRecordingContext : public CDrawContext
{
public:
    explicit KeyboardRecordingContext(RecordingDrawDevice* recorder) { device = CmRef<UDrawDevice>::retain(recorder); }
};

// Samples to import: one item that gives count zones and imports nothing.
class KeyboardTestImportItem : public ImportItemObject
{
    CM_DECLARE_CLASS(KeyboardTestImportItem, ImportItemObject)
public:
    KeyboardTestImportItem() = default;
    explicit KeyboardTestImportItem(int32_t count) : count(count) {}
    KeyboardTestImportItem(const KeyboardTestImportItem& other) = default;
    bool importItems(CmContainer&, CmContainer&, ImportOptions&) override { return true; }
    int32_t getSampleCount() override { return count; }
    int32_t count = 1;
};
CM_DEFINE_CLASS(KeyboardTestImportItem, ImportItemObject)

// An owning list of one item of count samples, for the caller.
ImportItems* keyboardTestItems(int32_t count)
{
    CmLinkedList objects;
    auto* item = new KeyboardTestImportItem(count);
    objects.append(item);
    ImportItems* items = ImportItems::ImportItemsFromObjects(objects);
    item->decrementRefCount();
    return items;
}

// A drag pack that carries one item of count samples.
CmRef<UDragPack> keyboardTestDrag(int32_t count)
{
    CmRef<UDragPack> drag = CmRef<UDragPack>::adopt(new UDragPack);
    ImportItems* items = keyboardTestItems(count);
    drag->add(items);
    items->decrementRefCount();
    return drag;
}

class KeyboardSampler : public samplertest::EngineSampler
{
public:
    KeyboardSampler() { createEngine(); }
};

// The keyboard is 380 x 100 at (10, 20) of the 400 x 300 frame.
class KeyboardViewTest : public plugviewtest::FrameWindowTest
{
protected:
    KeyboardView* makeKeyboard(IKeyboardPlayer* withPlayer, VstSampler* withSampler = nullptr)
    {
        auto* view = new KeyboardView(CRect(10, 20, 390, 120), withPlayer, withSampler);
        giveKeyboardTestBitmaps(*view);
        frame->addChild(view);
        return view;
    }
    // The scripted user presses at press (view coordinates) with the
    // modifiers, goes through the moves (each 5 ms apart) and lets go at
    // releaseMs.
    void click(KeyboardView* view, UPoint press, uint32_t buttons, uint32_t modifiers,
               const std::vector<UPoint>& moves = {}, uint64_t releaseMs = 5)
    {
        const CRect& r = view->getCRect();
        // Step times count from now on the manual clock.
        const uint64_t now = PlatformClock::manualNanos() / 1000000ull;
        uint64_t time = now + 5;
        releaseMs += now;
        UPoint last = press;
        for (const UPoint& move : moves)
        {
            const FTypes::Point p = onScreen(r.left + move.x, r.top + move.y);
            PlatformInputScript::push({time, buttons, p.x, p.y, modifiers});
            time += 5;
            last = move;
        }
        const FTypes::Point end = onScreen(r.left + last.x, r.top + last.y);
        PlatformInputScript::push({std::max(time, releaseMs), 0, end.x, end.y, 0});
        const FTypes::Point at = onScreen(r.left + press.x, r.top + press.y);
        PlatformInput::set({buttons, modifiers, at.x, at.y});
        controller->updateModifierFlags();
        EXPECT_TRUE(view->onMouseDown({press.x, press.y}));
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);
        PlatformInput::set({});
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
    }

    PlatformInputScript::Scope script;
    KeyboardRecordingPlayer player;
};

// The group bars drawn: each starts at a move to y = 2 of the view and
// keeps the pen colour it started with.
struct KeyboardBar
{
    int32_t from, to;
    int32_t colour;
};

std::vector<KeyboardBar> keyboardBars(const RecordingDrawDevice& recorder, int32_t top)
{
    std::vector<KeyboardBar> bars;
    int32_t colour = -1;
    for (const RecordingDrawDevice::Call& call : recorder.getCalls())
    {
        if (call.name == "setPen")
            colour = call.arguments[2];
        else if (call.name == "moveTo" && call.arguments[1] == top + 2)
            bars.push_back({call.arguments[0], call.arguments[0], colour});
        else if (call.name == "lineTo" && call.arguments[3] == top + 2 && !bars.empty())
            bars.back().to = call.arguments[2];
    }
    return bars;
}

std::vector<std::string> keyboardTexts(const RecordingDrawDevice& recorder)
{
    std::vector<std::string> texts;
    for (const RecordingDrawDevice::Call& call : recorder.callsNamed("drawText"))
        texts.push_back(call.text);
    return texts;
}

}  // namespace

// ----- geometry and velocity ----------------------------------------------------------

TEST(KeyboardNavigation, TheXHalfOfAStateQuantisesZoomAndLimitsTheFirstKey)
{
    const struct
    {
        double zoom, offset, zoomAfter;
        int32_t firstKey;
    } cases[] = {{0.2, 0.5, 0.25, 20}, {0.5, 0.5, 0.5, 64}, {0.7, 0.9, 1.0, 101}, {0.9, 0.0, 1.0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.zoom);
        KeyPitch pitch;
        NavigationState state;
        state.positionX = c.offset;
        state.zoomX = c.zoom;
        state.positionY = 0.3;  // the vertical half does not matter
        state.zoomY = 0.1;
        pitch.setZoom(state, 500.0, true);
        EXPECT_DOUBLE_EQ(pitch.getZoom(), c.zoomAfter);
        EXPECT_EQ(pitch.getLowestKey(), c.firstKey);
        pitch.refreshZoom(500.0);
        EXPECT_DOUBLE_EQ(pitch.getZoom(), c.zoomAfter);
        EXPECT_EQ(pitch.getLowestKey(), c.firstKey) << "refreshZoom keeps the state";
    }
    // Without quantising the zoom is taken as it is.
    KeyPitch pitch;
    NavigationState state{0.5, 0.0, 0.4, 1.0};
    pitch.setZoom(state, 500.0, false);
    EXPECT_DOUBLE_EQ(pitch.getZoom(), 0.4);
    pitch.refreshZoom(500.0);
    EXPECT_DOUBLE_EQ(pitch.getZoom(), 0.5);
}

TEST_F(KeyboardViewTest, PointToKeyReadsTheBandAndTheVelocityFromTheHeight)
{
    KeyboardView* view = makeKeyboard(&player);
    view->setNavigationState(keyboardState(1.0, 36));
    ASSERT_EQ(view->getLowestKey(), 36);
    ASSERT_EQ(view->getBlackKeyHeight(), 70);
    const struct
    {
        int32_t x, y, key, velocity;
    } cases[] = {
        {45, 80, 38, 127}, {45, 10, 37, 21},     {30, 80, 36, 127},  // C# below the black band turns into C
        {30, 0, 37, 1},    {30, 30, 37, 63},     {30, 59, 37, 124},
        {30, 60, 37, 127}, {30, 70, 36, 127},    {0, 80, 35, 127},  // exactly on the first key's edge: the key before
        {9000, 0, 127, 1}, {9000, 80, 127, 127},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        int32_t velocity = -5;
        EXPECT_EQ(view->pointToKey(UPoint(c.x, c.y), &velocity), c.key);
        EXPECT_EQ(velocity, c.velocity);
    }
    EXPECT_EQ(view->pointToKey(UPoint(45, 80), nullptr), 38);

    // Black keys of 10 pixels, or none at all: every click is soft and
    // nothing divides by zero.
    const int32_t heights[] = {10, 0};
    for (int32_t height : heights)
    {
        SCOPED_TRACE(height);
        CmRef<KeyboardView> bare =
            CmRef<KeyboardView>::adopt(new KeyboardView(CRect(0, 0, 380, 100), &player, nullptr));
        giveKeyboardTestBitmaps(*bare, height);
        bare->setNavigationState(keyboardState(1.0, 36));
        ASSERT_EQ(bare->getBlackKeyHeight(), height);
        for (int32_t y : {0, 5, 9, 10, 11, 60, 99})
        {
            int32_t velocity = 0;
            bare->pointToKey(UPoint(30, y), &velocity);
            EXPECT_EQ(velocity, 1) << y;
        }
    }
}

TEST_F(KeyboardViewTest, KeyRectsAndOutlinesFollowTheKeyShapes)
{
    KeyboardView* view = makeKeyboard(&player);
    view->setNavigationState(keyboardState(1.0, 36));
    // Full size: white keys 40 wide, 100 high; black keys 28 x 70.
    const auto sides = [](const URect& r) { return std::vector<int32_t>{r.left, r.top, r.right, r.bottom}; };
    URect r;
    ASSERT_TRUE(view->keyRect(37, r));
    EXPECT_EQ(sides(r), (std::vector<int32_t>{26, 0, 54, 98}));
    ASSERT_TRUE(view->keyRect(38, r));
    EXPECT_EQ(sides(r), (std::vector<int32_t>{40, 0, 80, 98}));
    EXPECT_FALSE(view->keyRect(128, r));
    EXPECT_FALSE(view->keyRect(-1, r));

    const auto points = [](const UPolygon& polygon)
    {
        std::vector<int32_t> out(polygon.getCoordinates(), polygon.getCoordinates() + polygon.getCount());
        return out;
    };
    UPolygon outline;
    // C alone: a plain white key, closed at its first point.
    ASSERT_TRUE(view->keyOutline(36, -1, outline, 1));
    EXPECT_EQ(points(outline), (std::vector<int32_t>{1, 1, 1, 97, 38, 97, 38, 70, 26, 70, 26, 1, 1, 1}));
    // C# alone: the black key's box.
    ASSERT_TRUE(view->keyOutline(37, 37, outline, 1));
    EXPECT_EQ(points(outline), (std::vector<int32_t>{28, 1, 28, 68, 52, 68, 52, 1, 28, 1}));
    // D to E: in under C#'s end, round E's right edge.
    ASSERT_TRUE(view->keyOutline(38, 40, outline, 2));
    EXPECT_EQ(points(outline), (std::vector<int32_t>{55, 2, 55, 71, 42, 71, 42, 96, 117, 96, 117, 2, 55, 2}));
    EXPECT_FALSE(view->keyOutline(40, 38, outline, 1));
    EXPECT_FALSE(view->keyOutline(120, 128, outline, 1));
}

// ----- gestures -----------------------------------------------------------------------

TEST_F(KeyboardViewTest, ModifiersChooseTheGesture)
{
    KeyboardView* view = makeKeyboard(&player);
    view->setNavigationState(keyboardState(1.0, 36));
    // x = 45, y = 80: key 38 at velocity 127, at (55, 100) of the frame.
    const struct
    {
        const char* name;
        uint32_t buttons, modifiers;
        std::vector<std::string> log;
    } cases[] = {
        {"right button", 4, 0, {"menu 38 127 at 55,100"}},
        {"control", 1, kKeyboardScriptControl, {"menu 38 127 at 55,100"}},
        {"option", 1, kKeyboardScriptOption, {"root 38"}},
        {"option and shift", 1, kKeyboardScriptOption | kKeyboardScriptShift, {"root 38"}},
        {"shift", 1, kKeyboardScriptShift, {"select 38"}},
        {"shift and command", 1, kKeyboardScriptShift | kKeyboardScriptCommand, {"select 38 add"}},
        {"plain", 1, 0, {"on 38 127", "off 38 127"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        player.log.clear();
        click(view, UPoint(45, 80), c.buttons, c.modifiers);
        EXPECT_EQ(player.log, c.log);
    }

    // The wheel goes to the player; without one it is not handled.
    player.log.clear();
    EXPECT_TRUE(view->handleWheel(nullptr, UPoint(50, 50), 3.0f));
    EXPECT_EQ(player.log, (std::vector<std::string>{"wheel 3"}));
    view->setPlayer(nullptr);
    EXPECT_FALSE(view->handleWheel(nullptr, UPoint(50, 50), 3.0f));
}

TEST_F(KeyboardViewTest, DraggingGlidesOverTheKeysAndWithoutAPlayerOnlySelects)
{
    KeyboardView* view = makeKeyboard(&player);
    view->setNavigationState(keyboardState(1.0, 36));
    // C, then D lower down, E, a move outside the width (ignored), E again
    // and the release.
    click(view, UPoint(20, 80), 1, 0, {UPoint(50, 90), UPoint(50, 95), UPoint(95, 70), UPoint(500, 10)});
    EXPECT_EQ(player.log, (std::vector<std::string>{"on 36 127", "off 36 127", "on 38 127", "off 38 127", "on 40 127",
                                                    "off 40 127"}));
    EXPECT_EQ(view->getSelectedKey(), 40);

    // Without a player a modified click also just moves the selection.
    view->setPlayer(nullptr);
    player.log.clear();
    click(view, UPoint(30, 0), 1, kKeyboardScriptOption, {UPoint(75, 30)});
    EXPECT_TRUE(player.log.empty());
    EXPECT_EQ(view->getSelectedKey(), 39);
    EXPECT_EQ(view->getSelectedVelocity(), 63);
}

TEST_F(KeyboardViewTest, VelocitySweepAndChromaticRunGoOnWhileTheButtonIsHeld)
{
    KeyboardView* view = makeKeyboard(&player);
    view->setNavigationState(keyboardState(1.0, 36));
    const std::vector<int32_t> velocities = {1, 12, 25, 38, 50, 63, 76, 88, 101, 114, 127};
    const auto sweepOf = [&](int32_t key)
    {
        std::vector<std::string> log;
        for (int32_t v : velocities)
        {
            log.push_back("on " + std::to_string(key) + " " + std::to_string(v));
            log.push_back("off " + std::to_string(key) + " " + std::to_string(v));
        }
        return log;
    };

    // Eleven notes take 1650 ms on the manual clock: a release at 1000 ms
    // ends the sweep after the first key, one at 2000 ms after the second.
    const uint64_t start = PlatformClock::manualNanos();
    click(view, UPoint(45, 80), 1, kKeyboardScriptCommand | kKeyboardScriptOption, {}, 1000);
    EXPECT_EQ(player.log, sweepOf(38));
    EXPECT_GE(PlatformClock::manualNanos() - start, 1650ull * 1000000ull) << "the waits move the manual clock";
    EXPECT_EQ(view->getSelectedKey(), 38);
    EXPECT_EQ(view->getSelectedVelocity(), 127);

    player.log.clear();
    click(view, UPoint(45, 80), 1, kKeyboardScriptCommand | kKeyboardScriptOption, {}, 2000);
    std::vector<std::string> two = sweepOf(38);
    const std::vector<std::string> next = sweepOf(39);
    two.insert(two.end(), next.begin(), next.end());
    EXPECT_EQ(player.log, two);

    // The run plays one key per 500 ms at the click's velocity.
    player.log.clear();
    click(view, UPoint(30, 30), 1, kKeyboardScriptCommand, {}, 1200);
    EXPECT_EQ(player.log,
              (std::vector<std::string>{"on 37 63", "off 37 63", "on 38 63", "off 38 63", "on 39 63", "off 39 63"}));
    EXPECT_EQ(view->getSelectedKey(), 39);
}

// ----- display ------------------------------------------------------------------------

TEST_F(KeyboardViewTest, PlayingCountsAndTheOperationsThatOnlyStore)
{
    KeyboardView* view = makeKeyboard(&player);
    view->drawWithContext(nullptr);
    EXPECT_FALSE(view->isDirty());
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    {
        // A note notice is passed on at once: it must stay cheap.
        orvtest::AllocationCounter allocations;
        view->setNotePlaying(60, true);
        view->setNotePlaying(60, true);
        view->setNotePlaying(60, false);
        EXPECT_EQ(allocations.stop(), 0u);
    }
    EXPECT_TRUE(view->isDirty());
    EXPECT_EQ(view->getPlayingCount(60), 1);
    view->setNotePlaying(61, false);
    EXPECT_EQ(view->getPlayingCount(61), 0);
    view->setNotePlaying(500, true);  // held at the ends
    view->setNotePlaying(-3, true);
    EXPECT_EQ(view->getPlayingCount(127), 1);
    EXPECT_EQ(view->getPlayingCount(0), 1);
    view->clearPlayingNotes();
    EXPECT_EQ(view->getPlayingCount(60), 0);

    view->drawWithContext(nullptr);
    view->setSelectedVelocity(40);
    view->clearKeyGroups();
    view->setKeyGroup(200, 1);
    EXPECT_FALSE(view->isDirty()) << "velocity and clearing groups wait for the next redraw";
    view->setKeyMark(64, 0x1FE);  // the low byte, signed: -2
    EXPECT_EQ(view->getKeyMark(64), -2);
    EXPECT_TRUE(view->isDirty());

    view->setNavigationState(keyboardState(0.5, 64));
    NavigationState out;
    view->getNavigationState(out);
    EXPECT_DOUBLE_EQ(out.positionX, 0.5);
    EXPECT_DOUBLE_EQ(out.zoomX, 0.5);
    EXPECT_DOUBLE_EQ(out.positionY, 1.0);
    EXPECT_DOUBLE_EQ(out.zoomY, 1.0);
    EXPECT_DOUBLE_EQ(view->getWhiteKeyWidth(), 20.0);
    EXPECT_EQ(view->getWhiteKeyHeight(), 50);
    EXPECT_EQ(view->getBlackKeyWidth(), 14);

    // The base keyboard's defaults.
    CmRef<CmObject> made = CmRef<CmObject>::adopt(FClassRegistry::getInstance()->createInstance("KeyboardView"));
    auto* byName = dynamic_cast<KeyboardView*>(made.get());
    ASSERT_NE(byName, nullptr);
    EXPECT_TRUE(byName->isClass("KeyboardView"));
    EXPECT_TRUE(byName->isKindOf("KeyboardViewBase"));
    EXPECT_TRUE(byName->isKindOf("CView"));
    EXPECT_EQ(byName->KeyboardViewBase::getSelectedKey(), -1);
    EXPECT_EQ(byName->getSelectedKey(), -1);
    EXPECT_EQ(byName->getSelectedVelocity(), 127);
    EXPECT_TRUE(byName->getMergeGroupRuns());
    EXPECT_DOUBLE_EQ(byName->getZoom(), 1.0);
    EXPECT_EQ(byName->getLowestKey(), 36);

    // A clone keeps the per-key state.
    view->setNotePlaying(70, true);
    CmRef<CmObject> copy = CmRef<CmObject>::adopt(view->clone());
    auto* cloned = dynamic_cast<KeyboardView*>(copy.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->getPlayingCount(70), 1);
    EXPECT_EQ(cloned->getKeyMark(64), -2);
    EXPECT_DOUBLE_EQ(cloned->getWhiteKeyWidth(), 20.0);
}

TEST_F(KeyboardViewTest, MarksReadByZoomAndLabelsNameTheOctaves)
{
    KeyboardView* view = makeKeyboard(&player);
    const struct
    {
        double zoom;
        int32_t firstKey;
        std::vector<std::string> texts;
    } cases[] = {
        // Labels first, then the marks of key 60 (3) and key 64 (-2).
        {0.25, 12, {"-1", "0", "1", "2", "3", "4", "k", "r"}},
        {0.5, 36, {"C1", "C2", "C3", "k3", "kr"}},
        {1.0, 60, {"C3", "C4", "ks3", "kr2"}},
        {1.0, 36, {"C1", "C2"}},  // the marks lie right of the view
        {1.0, 38, {"C2"}},        // the partial octave before key 48 has no label
    };
    view->setKeyMark(60, 3);
    view->setKeyMark(64, -2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.firstKey);
        view->setNavigationState(keyboardState(c.zoom, c.firstKey));
        ASSERT_EQ(view->getLowestKey(), c.firstKey);
        RecordingDrawDevice recorder;
        KeyboardRecordingContext context(&recorder);
        view->drawWithContext(&context);
        EXPECT_EQ(keyboardTexts(recorder), c.texts);
    }
}

TEST_F(KeyboardViewTest, GroupBarsMergeRunsOrAlternateKeyByKey)
{
    KeyboardView* view = makeKeyboard(&player);
    view->setNavigationState(keyboardState(0.5, 60));
    for (int32_t key = 60; key <= 64; key++)
        view->setKeyGroup(key, 1);
    for (int32_t key = 65; key <= 67; key++)
        view->setKeyGroup(key, 2);
    const int32_t first = int32_t(KeyboardView::kDefaultGroupColour1.toColor().getRGB24());
    const int32_t second = int32_t(KeyboardView::kDefaultGroupColour2.toColor().getRGB24());
    {
        RecordingDrawDevice recorder;
        KeyboardRecordingContext context(&recorder);
        view->drawWithContext(&context);
        const std::vector<KeyboardBar> bars = keyboardBars(recorder, 20);
        ASSERT_EQ(bars.size(), 2u);
        // C (60) from 2 in; E (64, at 40) ends 1 before its right edge; F
        // (65, at 60) starts 2 in; G (67, at 80) ends half a black key short.
        EXPECT_EQ(bars[0].from, 10 + 2);
        EXPECT_EQ(bars[0].to, 10 + 40 + 20 - 1);
        EXPECT_EQ(bars[0].colour, first);
        EXPECT_EQ(bars[1].from, 10 + 60 + 2);
        EXPECT_EQ(bars[1].to, 10 + 80 + 20 - 7);
        EXPECT_EQ(bars[1].colour, second);
    }
    view->setMergeGroupRuns(false);
    RecordingDrawDevice recorder;
    KeyboardRecordingContext context(&recorder);
    view->drawWithContext(&context);
    const std::vector<KeyboardBar> bars = keyboardBars(recorder, 20);
    ASSERT_EQ(bars.size(), 8u);
    for (size_t i = 0; i < bars.size(); i++)
        EXPECT_EQ(bars[i].colour, i % 2 == 0 ? first : second) << i;
}

TEST_F(KeyboardViewTest, LitKeysAndTheSelectedKeyDraw)
{
    KeyboardView* view = makeKeyboard(&player);
    view->setNavigationState(keyboardState(1.0, 36));
    view->setNotePlaying(37, true);
    view->setNotePlaying(38, true);
    view->setNotePlaying(38, true);
    view->setNotePlaying(38, false);  // still lit
    view->setNotePlaying(41, false);  // was not lit: stays dark
    view->setSelectedKey(40);
    view->setSelectedVelocity(1);
    RecordingDrawDevice recorder;
    KeyboardRecordingContext context(&recorder);
    view->drawWithContext(&context);
    std::vector<std::vector<int32_t>> bitmaps;
    for (const RecordingDrawDevice::Call& call : recorder.callsNamed("drawBitmap"))
        bitmaps.push_back(call.arguments);
    // Octaves at 0 and 280 (the second cut at the view's edge), then the
    // pressed C# over the key and the pressed D at the bottom of its key.
    ASSERT_EQ(bitmaps.size(), 4u);
    ASSERT_GE(bitmaps[2].size(), 8u);
    const std::vector<int32_t> blackTarget(bitmaps[2].begin() + 4, bitmaps[2].begin() + 8);
    EXPECT_EQ(blackTarget, (std::vector<int32_t>{10 + 27, 20, 10 + 27 + 28, 20 + 70}));
    const std::vector<int32_t> whiteTarget(bitmaps[3].begin() + 4, bitmaps[3].begin() + 8);
    EXPECT_EQ(whiteTarget, (std::vector<int32_t>{10 + 40, 20 + 100 - 33, 10 + 80, 20 + 100}));
    // The dot: d = 14 / 2 - 2 = 12, blue first, then the velocity colour one
    // pixel up and left.
    const auto dots = recorder.callsNamed("fillEllipse");
    ASSERT_EQ(dots.size(), 2u);
    const int32_t dotX = 10 + 80 + int32_t((40 - 12) * 0.5 - 2 + 2);
    EXPECT_EQ(dots[0].arguments, (std::vector<int32_t>{dotX, 20 + 100 - 15, dotX + 12, 20 + 100 - 3}));
    EXPECT_EQ(dots[1].arguments[0], dotX - 1);
    int32_t brushColour = -1;
    for (const RecordingDrawDevice::Call& call : recorder.getCalls())
        if (call.name == "setBrush")
            brushColour = call.arguments[1];
    EXPECT_EQ(brushColour, (95 - 20) << 16 | (175 - 20) << 8 | (211 - 20));
}

// ----- tool tip, import preview and drop ----------------------------------------------

TEST_F(KeyboardViewTest, ToolTipNamesTheKeyUnderThePoint)
{
    KeyboardView* view = makeKeyboard(&player);
    view->setNavigationState(keyboardState(1.0, 36));
    FTypes::String text;
    EXPECT_TRUE(view->getTooltip(text, FTypes::Point(45, 80)));
    EXPECT_STREQ(text.text(), "Key: D  1 (38)");
    EXPECT_FALSE(view->getTooltip(text, FTypes::Point(380, 80)));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(view->hasTooltip());
}

TEST_F(KeyboardViewTest, ImportPlacementFollowsThePointerHeightCommandAndKeyColour)
{
    KeyboardView* view = makeKeyboard(&player);
    view->setNavigationState(keyboardState(1.0, 36));
    const struct
    {
        int32_t samples, x, y;
        bool command;
        int32_t mode, keysPerSample, key;
    } cases[] = {
        {2, 45, 80, false, 6, 1, 38},   // lowest quarter, several samples
        {2, 45, 80, true, 5, 1, 38},    //
        {2, 30, 90, false, 6, 1, 37},   // by the key layout there
        {1, 45, 80, false, 0, 1, 38},   // one sample: chromatic
        {2, 45, 10, true, 4, 1, 37},    // command on a black key
        {2, 45, 74, true, 3, 1, 38},    // and on a white one
        {1, 45, 0, false, 0, 72, 37},   // top edge
        {1, 45, 74, false, 0, 1, 38},   //
        {1, 45, 50, false, 0, 7, 37},   // (0.25 / 0.75) x 18 = 6
        {1, 45, 25, false, 0, 12, 37},  // 12 still gives 12
        {1, 45, 20, false, 0, 24, 37},  // 13: two octaves
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.samples << " at " << c.x << "," << c.y << " " << c.command);
        KeyboardImportFeedback feedback(keyboardTestItems(c.samples), nullptr);
        EXPECT_FALSE(feedback.getOptions().keepRootKeys);
        feedback.place(*view, FTypes::Point(c.x, c.y), c.command);
        EXPECT_EQ(feedback.getOptions().mappingMode, c.mode);
        EXPECT_EQ(int32_t(feedback.getOptions().keysPerSample), c.keysPerSample);
        EXPECT_EQ(feedback.getOptions().range.lowKey(), c.key);
        EXPECT_EQ(feedback.getOptions().range.highKey(), c.key);
        EXPECT_EQ(feedback.getOptions().range.highVelocity(), 127);
    }
}

TEST_F(KeyboardViewTest, PreviewOutlinesTheKeysEachImportTakes)
{
    KeyboardView* view = makeKeyboard(&player);
    view->setNavigationState(keyboardState(1.0, 36));
    KeyboardImportFeedback feedback(keyboardTestItems(3), nullptr);
    const struct
    {
        int32_t y;
        bool command;
        int32_t polygons, rects;
    } cases[] = {
        {74, false, 3 * 2, 0},  // three single keys, two colours each
        {74, true, 3 * 2, 0},   // three white keys
        {90, false, 0, 3 * 2},  // three velocity bands, framed twice
        {90, true, 0, 2},       // one key filled and framed twice
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.command);
        feedback.place(*view, FTypes::Point(45, c.y), c.command);
        RecordingDrawDevice recorder;
        feedback.drawPreview(*view, recorder);
        EXPECT_EQ(recorder.callsNamed("framePolygon").size(), size_t(c.polygons));
        EXPECT_EQ(recorder.callsNamed("frameRect").size(), size_t(c.rects));
    }
    // White keys from D: D, E, F.
    feedback.place(*view, FTypes::Point(45, 74), true);
    RecordingDrawDevice recorder;
    feedback.drawPreview(*view, recorder);
    const auto outlines = recorder.callsNamed("framePolygon");
    EXPECT_EQ(outlines[0].arguments[0], 40 + 1 + 14 - 1);
    EXPECT_EQ(outlines[4].arguments[0], 120 + 1);
}

TEST_F(KeyboardViewTest, DragEnterInstallsTheFeedbackAndTheDropPostsADirectImport)
{
    KeyboardSampler sampler;
    if (!sampler.getCurrentPatch())
        sampler.setCurrentProgramPatch(sampler.getProgramPatch(0));
    ASSERT_NE(sampler.getCurrentPatch(), nullptr);
    KeyboardView* view = makeKeyboard(&player, &sampler);
    view->setNavigationState(keyboardState(1.0, 36));

    // A drag of nothing importable is refused.
    CmRef<UDragPack> empty = CmRef<UDragPack>::adopt(new UDragPack);
    EXPECT_FALSE(view->onDragEnter({45, 80}, empty.get()));
    EXPECT_EQ(empty->getFeedback(), nullptr);
    EXPECT_FALSE(view->onDrop({45, 80}, empty.get()));

    CmRef<UDragPack> drag = keyboardTestDrag(2);
    ASSERT_TRUE(view->onDragEnter({45, 80}, drag.get()));
    auto* feedback = dynamic_cast<KeyboardImportFeedback*>(drag->getFeedback());
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->getOptions().target, sampler.getCurrentPatch());
    // Shown and moved with the pointer over the lowest quarter of key 38:
    // two samples split its velocities, or overlap with command; the
    // preview's area is what hiding gives back.
    const FTypes::Point at = onScreen(10 + 45, 20 + 90);
    PlatformInput::set({0, 0, at.x, at.y});
    feedback->show(drag.get(), view);
    EXPECT_EQ(feedback->getOptions().mappingMode, ImportOptions::kMapVelocity);
    EXPECT_EQ(feedback->getOptions().range.lowKey(), 38);
    EXPECT_FALSE(feedback->getDrawnRect().isEmpty());
    drag->setModifiers(UDragPack::kCommandModifier);
    feedback->move(drag.get(), view, at);
    EXPECT_EQ(feedback->getOptions().mappingMode, ImportOptions::kMapOverlapping);
    feedback->hide(drag.get(), view);
    EXPECT_TRUE(feedback->getDrawnRect().isEmpty());
    drag->setModifiers(0);
    feedback->show(drag.get(), view);

    ASSERT_EQ(view->onDrop({45, 90}, drag.get()), KeyboardView::kDropTaken);
    EXPECT_TRUE(feedback->getOptions().dropped);
    EXPECT_EQ(feedback->getOptions().mappingMode, ImportOptions::kMapVelocity);
    FMessenger::getGlobal()->dispatchPosted();
    FMessenger::getGlobal()->dispatchPosted();

    // Without a program to import into nothing is posted.
    KeyboardView* orphan = makeKeyboard(&player, nullptr);
    CmRef<UDragPack> second = keyboardTestDrag(1);
    ASSERT_TRUE(orphan->onDragEnter({45, 80}, second.get()));
    EXPECT_FALSE(orphan->onDrop({45, 80}, second.get()));
    EXPECT_FALSE(dynamic_cast<KeyboardImportFeedback*>(second->getFeedback())->getOptions().dropped);
    frame->removeChild(orphan);
    orphan->release();
    frame->removeChild(view);
    view->release();
}

TEST_F(KeyboardViewTest, SnapshotAtHalfSize)
{
    KeyboardView* view = makeKeyboard(&player);
    view->setNavigationState(keyboardState(0.5, 36));
    view->setNotePlaying(48, true);
    view->setNotePlaying(51, true);
    view->setNotePlaying(55, true);
    view->setSelectedKey(60);
    view->setSelectedVelocity(100);
    view->setKeyMark(24 + 12, 1);
    view->setKeyMark(61, 2);
    view->setKeyMark(72, -1);
    for (int32_t key = 60; key <= 64; key++)
        view->setKeyGroup(key, 1);
    for (int32_t key = 65; key <= 71; key++)
        view->setKeyGroup(key, 2);
    {
        CDrawContext context(view);
        context.setFont(CDrawContext::kDefaultFontId, 0, 0);
        view->drawWithContext(&context);
    }
    EXPECT_TRUE(
        testsupport::matchesSnapshot("keyboard", [&](const char* path) { return host->writeCompositePng(path); }));
}
