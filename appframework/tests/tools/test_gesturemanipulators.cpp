// The gesture manipulators driven by the scripted user against the test
// viewer: the rubber-band selection, edge sizing with its flags, snapping
// and action, the line and its ordered ends, the direct manipulation with
// its limits and axis lock, and the null manipulator's handled flag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/preferences/geditmodifierpool.h"
#include "appframework/tests/tools/toolstesthelpers.h"
#include "appframework/tools/gdirectmanipulator.h"
#include "appframework/tools/glinemanipulator.h"
#include "appframework/tools/gnullmanipulator.h"
#include "appframework/tools/gselectmanipulator.h"
#include "appframework/tools/gsizemanipulator.h"
#include "base/object/cmcast.h"
#include "gui/commands/gaction.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "platform/events/platforminput.h"

using toolstest::pointText;
using toolstest::TestViewer;

namespace
{

// The order is left, top, right, bottom, so the expected strings of these tests compare directly:
// Rect(40, 40, 100, 80) gives "40,40,100,80".
std::string rectText(const FTypes::Rect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A null action and a missing attribute both give "-", which lets a test expect that an attribute
// was left out. The cast is unchecked, so the key has to name an attribute that holds a URect.
std::string rectAttribute(GAction* action, const char* key)
{
    auto* rect = static_cast<URect*>(action ? action->getObject(key) : nullptr);
    return rect ? rectText(*rect) : "-";
}

// One step of a scripted gesture, in the same coordinates as the start point handed to the
// manipulator. The modifiers are the bits held at that step and stay 0 when a test writes only {x,
// y}.
struct Move
{
    int32_t x;
    int32_t y;
    uint32_t modifiers = 0;
};

// The control tests' headless window (300 x 200) with a test viewer (260 x
// 160, all of it visible) in it.
class GestureTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        // The base has to run first because the window used below is its member. The viewer's size
        // of 260 x 160 is where the limits 260 and 160 in the tests come from.
        ControlWindow::SetUp();
        viewer = new TestViewer(FTypes::Rect(20, 30, 280, 190));
        window->addChild(viewer);
    }
    void TearDown() override
    {
        // The pool is global, so entries changed by setSizeModifier would reach later tests if the
        // copy were not put back.
        GEditModifierPool::getGlobal().assign(savedPool);
        ControlWindow::TearDown();
    }
    // Presses at the first point, moves through the others and releases at
    // the last one, each step 10 ms after the one before.
    void script(const std::vector<Move>& moves)
    {
        // Three moves are pushed at 0, 10 and 20 ms. The loop's last increment then leaves time at
        // 30, which becomes the time of the release.
        uint64_t time = 0;
        for (size_t i = 0; i < moves.size(); ++i, time += 10)
            PlatformInputScript::push(at(viewer, time, 1, moves[i].x, moves[i].y, moves[i].modifiers));
        // The list must hold at least one move, since back() on an empty vector is undefined. The
        // release repeats the last position and its modifiers.
        const Move& last = moves.back();
        PlatformInputScript::push(at(viewer, time, 0, last.x, last.y, last.modifiers));
        press();
    }
    // Sets an entry of the "Size Objects" group (restored after the test).
    void setSizeModifier(const char* entry, int32_t flags)
    {
        GEditModifierPool& pool = GEditModifierPool::getGlobal();
        GEditModifiers* group = pool.find("Size Objects");
        // The group is looked up first, so that setting a second entry extends the existing group
        // instead of adding another of the same name.
        if (!group)
        {
            group = new GEditModifiers("Size Objects");
            pool.add(group);
        }
        group->setModifiers(entry, flags);
    }

    // Copied while the fixture is constructed, before SetUp and the test body run, so it holds the
    // pool as it was before the test touched it.
    GEditModifierPool savedPool{GEditModifierPool::getGlobal()};
    TestViewer* viewer = nullptr;
};

}  // namespace

// ----- the rubber-band selection ---------------------------------------------------------

TEST_F(GestureTest, ABandDraggedUpAndLeftSelectsTheObjectsOfTheNormalisedRectangle)
{
    // The first two objects lie inside the band from 5,5 to 80,50 and the third lies well outside.
    // Selecting that third one beforehand shows that a band without modifiers keeps the earlier
    // selection.
    CmObject* a = viewer->addObject(FTypes::Rect(10, 10, 30, 30));
    CmObject* b = viewer->addObject(FTypes::Rect(50, 10, 70, 30));
    CmObject* far = viewer->addObject(FTypes::Rect(200, 100, 220, 120));
    GSelectionList& selection = viewer->useSelection();
    selection.add(far);

    script({{80, 50}, {40, 30}, {5, 5}});
    // The start point is passed separately from the script and has to repeat the script's first
    // point, here 80,50.
    GSelectManipulator manipulator(viewer, FTypes::Point(80, 50), &selection);
    ASSERT_TRUE(manipulator.track());
    FTypes::Rect band;
    // The drag ran from 80,50 to 5,5, so both axes have to be swapped to give a rectangle with
    // left below right and top below bottom.
    manipulator.getSelectionRect(band);
    EXPECT_EQ(rectText(band), "5,5,80,50");
    EXPECT_EQ(manipulator.getPhase(), GManipulator::kPhaseEnd);
    EXPECT_EQ(viewer->linesStarting("manipulatorMoved").back(), "manipulatorMoved 5,5");

    // Drops the notices logged while tracking, so that the comparison below sees only what
    // perform() causes.
    viewer->log.clear();
    EXPECT_TRUE(manipulator.perform());
    // Added to what was selected; two objects, so none is shown.
    EXPECT_EQ(selection.getCount(), 3);
    EXPECT_TRUE(selection.contains(a) && selection.contains(b) && selection.contains(far));
    EXPECT_EQ(viewer->log, (std::vector<std::string>{"selectionDidChange"}));
}

// Both objects lie in the band from 5,5 to 100,40, so one gesture shows both directions of the
// toggle: the object selected before drops out and the other one comes in. Modifier 4 is the
// command key and is held from press to release.
TEST_F(GestureTest, ACommandBandTogglesMembershipAndDrawsOnceAtTheEnd)
{
    CmObject* a = viewer->addObject(FTypes::Rect(10, 10, 30, 30));
    CmObject* b = viewer->addObject(FTypes::Rect(50, 10, 70, 30));
    GSelectionList& selection = viewer->useSelection();
    selection.add(a);
    bool deferredDuringChange = false;
    // The hook samples the window from inside perform(), the only time the deferral can be seen.
    // The check after perform() then proves that the deferral was ended again.
    viewer->selectionHook = [&] { deferredDuringChange = window->isDrawingDeferred(); };

    script({{5, 5, 4}, {100, 40, 4}});
    GSelectManipulator manipulator(viewer, FTypes::Point(5, 5), &selection);
    ASSERT_TRUE(manipulator.track());
    viewer->log.clear();
    EXPECT_TRUE(manipulator.perform());
    EXPECT_FALSE(selection.contains(a));
    EXPECT_TRUE(selection.contains(b));
    EXPECT_EQ(viewer->log, (std::vector<std::string>{"selectionWillChange", "selectionDidChange"}));
    EXPECT_TRUE(deferredDuringChange);
    EXPECT_FALSE(window->isDrawingDeferred());
}

// The three gestures share one selection, so their order matters: the empty band has to leave the
// count at 1 before the second band adds to it.
TEST_F(GestureTest, ABandOverNothingOrACancelledBandChangesNoSelection)
{
    CmObject* a = viewer->addObject(FTypes::Rect(10, 10, 30, 30));
    CmObject* b = viewer->addObject(FTypes::Rect(50, 10, 70, 30));
    GSelectionList& selection = viewer->useSelection();
    selection.add(a);

    script({{100, 100}, {150, 140}});
    GSelectManipulator empty(viewer, FTypes::Point(100, 100), &selection);
    ASSERT_TRUE(empty.track());
    viewer->log.clear();
    // The band from 100,100 to 150,140 meets neither object. perform() then answers false and the
    // viewer hears nothing, not even a change notice.
    EXPECT_FALSE(empty.perform());
    EXPECT_EQ(selection.getCount(), 1);
    EXPECT_TRUE(viewer->log.empty());

    // Exactly one object in the band: it becomes the viewer's current one.
    script({{60, 5}, {65, 35}});
    // The band spans x from 60 to 65 while the object spans 50 to 70, so the object is crossed and
    // not enclosed. Overlapping is enough to be selected.
    GSelectManipulator one(viewer, FTypes::Point(60, 5), &selection);
    ASSERT_TRUE(one.track());
    viewer->log.clear();
    EXPECT_TRUE(one.perform());
    EXPECT_TRUE(selection.contains(b));
    EXPECT_EQ(viewer->log, (std::vector<std::string>{"selectionDidChange", "showObject"}));

    // The state is set by hand instead of through script(): the button is already down and the
    // cancel flag already set when track() starts. Tracking answers false but still leaves the
    // phase at its end value.
    PlatformInputState state = PlatformInput::get();
    state.buttons = 1;
    state.userCancel = true;
    PlatformInput::set(state);
    GSelectManipulator cancelled(viewer, FTypes::Point(5, 5), &selection);
    EXPECT_FALSE(cancelled.track());
    EXPECT_EQ(cancelled.getPhase(), GManipulator::kPhaseEnd);
}

// ----- sizing --------------------------------------------------------------------------------

TEST_F(GestureTest, SizeFlagsChooseTheMovingEdgesAndOnlyXIsLimited)
{
    // Each press below lies on an edge or corner of this rectangle, so the distance from press to
    // target is also the distance the edge moves.
    const FTypes::Rect object(40, 40, 100, 80);
    const FTypes::Rect limit(0, 0, 260, 160);
    struct Case
    {
        const char* name;
        // As the cases show, 0x1 moves the left edge, 0x2 the top, 0x4 the right and 0x8 the
        // bottom. When opposite edges are both given, left and top win.
        int32_t flags;
        Move press;
        Move to;
        // The current rectangle: without 0x80 the edges take the mouse
        // before limiting; the bands (and the viewer) get the limited point.
        const char* rect;
        const char* lastMoved;
        // Every position told to the viewer has this y (-1: not checked).
        int32_t pinnedY;
    };
    // With the right edge dragged from 100 to 300, the plain case keeps 300 in the rectangle while
    // the viewer is told 260; with 0x80 both are 260. Dragged to -30 it stops at 0, left of the
    // left edge at 40, and the rectangle is not normalised. In the corner case y stays 400
    // although the limit ends at 160.
    const Case cases[] = {
        {"left wins over right", 0x1 | 0x4, {40, 60}, {20, 70}, "20,40,100,80", "20,60", 60},
        {"top wins over bottom", 0x2 | 0x8, {70, 40}, {60, 20}, "40,20,100,80", "70,20", -1},
        {"right, written before limiting", 0x4, {100, 60}, {300, 150}, "40,40,300,80", "260,60", 60},
        {"right, written after limiting", 0x4 | 0x80, {100, 60}, {300, 150}, "40,40,260,80", "260,60", 60},
        {"right, limited at the left", 0x4 | 0x80, {100, 60}, {-30, 10}, "40,40,0,80", "0,60", 60},
        {"a corner leaves y unlimited", 0x4 | 0x8 | 0x80, {100, 80}, {120, 400}, "40,40,120,400", "120,400", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log is shared by all the cases, and the pinned-y check walks through every notice in
        // it, so notices of the case before must not remain.
        viewer->log.clear();
        script({c.press, c.to});
        GSizeManipulator manipulator(viewer, FTypes::Point(c.press.x, c.press.y), c.flags, object, limit, nullptr);
        ASSERT_TRUE(manipulator.track());
        FTypes::Rect result;
        manipulator.getRect(result);
        EXPECT_EQ(rectText(result), c.rect);
        const std::vector<std::string> moved = viewer->linesStarting("manipulatorMoved");
        // The index below needs enough entries, hence an assertion that stops the test here. The
        // press, the move and the end each account for a notice.
        ASSERT_GE(moved.size(), 3u);
        // The last entry is the notice for the end of the gesture, so the one before it belongs to
        // the move.
        EXPECT_EQ(moved[moved.size() - 2], std::string("manipulatorMoved ") + c.lastMoved);
        if (c.pinnedY >= 0)
        {
            for (const std::string& line : moved)
                EXPECT_EQ(line.substr(line.find(',') + 1), std::to_string(c.pinnedY)) << line;
        }
    }
}

// Flag 0x100 decides whether the cancel key counts. The same flag 0x4 for the right edge is used
// in both halves, so that 0x100 is the only difference in flags.
TEST_F(GestureTest, ACancelledCancelableSizingAnswersFalse)
{
    PlatformInputState state = PlatformInput::get();
    state.buttons = 1;
    state.userCancel = true;
    PlatformInput::set(state);
    const FTypes::Rect object(40, 40, 100, 80);
    GSizeManipulator cancelable(viewer, FTypes::Point(100, 60), 0x4 | 0x100, object, FTypes::Rect(0, 0, 260, 160),
                                nullptr);
    EXPECT_FALSE(cancelable.track());

    // Without 0x100 the cancel key does not end the gesture.
    state.userCancel = false;
    PlatformInput::set(state);
    script({{100, 60}, {120, 60}});
    // The state is read again after script(), so that only the cancel flag is added to what the
    // script has set up. Reusing the older copy would overwrite it.
    state = PlatformInput::get();
    state.userCancel = true;
    PlatformInput::set(state);
    GSizeManipulator plain(viewer, FTypes::Point(100, 60), 0x4, object, FTypes::Rect(0, 0, 260, 160), nullptr);
    EXPECT_TRUE(plain.track());
    FTypes::Rect result;
    plain.getRect(result);
    // The edge followed the mouse from 100 to 120, so the gesture ran to its release despite the
    // cancel flag.
    EXPECT_EQ(result.right, 120);
}

// Three gestures in turn: one that goes nowhere, one that sizes a selection with an extra object,
// and one with neither limit nor object. Together they show which attributes the action gets and
// when they are left out.
TEST_F(GestureTest, SizePerformSendsTheSizeActionOnlyForAChange)
{
    CmObject* primary = viewer->addObject(FTypes::Rect(40, 40, 100, 80));
    CmObject* other = viewer->addObject(FTypes::Rect(40, 90, 130, 120));
    GSelectionList& selection = viewer->useSelection();
    selection.add(primary);
    selection.add(other);
    const FTypes::Rect limit(0, 0, 260, 160);

    script({{100, 60}, {100, 60}});
    GSizeManipulator unchanged(viewer, FTypes::Point(100, 60), 0x4, FTypes::Rect(40, 40, 100, 80), limit, primary);
    ASSERT_TRUE(unchanged.track());
    // A gesture without a change still answers true; only the missing Interpret line tells that no
    // action was sent.
    EXPECT_TRUE(unchanged.perform());
    EXPECT_TRUE(viewer->linesStarting("Interpret").empty());

    script({{100, 60}, {110, 60}, {150, 60}});
    GSizeManipulator sizing(viewer, FTypes::Point(100, 60), 0x4 | 0x10, FTypes::Rect(40, 40, 100, 80), limit, primary);
    sizing.addAdditionalObject(other);
    ASSERT_TRUE(sizing.track());
    // The delta is measured from the start point to the last position: 150 - 100 = 50, with the
    // step at 110 leaving no trace.
    EXPECT_EQ(sizing.getDeltaX(), 50);
    EXPECT_EQ(sizing.getDeltaY(), 0);
    bool sawAdditional = false;
    // Only a hook that runs during delivery can see this attribute. It stores whether the pointer
    // was set and not the pointer itself, which must not be used later.
    viewer->interpretHook = [&](GAction* action) { sawAdditional = action->getObject("Additional Objects"); };
    EXPECT_TRUE(sizing.perform());
    // The viewer keeps the action beyond perform(), so its attributes can still be read here.
    auto* action = static_cast<GAction*>(viewer->keptAction);
    ASSERT_NE(action, nullptr);
    EXPECT_STREQ(action->getCategory().text(), "Edit");
    EXPECT_STREQ(action->getName().text(), "Size");
    EXPECT_EQ(rectAttribute(action, "NewSize"), "40,40,150,80");
    EXPECT_EQ(rectAttribute(action, "OldSize"), "40,40,100,80");
    EXPECT_EQ(rectAttribute(action, "MaxSize"), "0,0,260,160");
    EXPECT_EQ(action->getObject("Object"), primary);
    // Flag 0x10 shows up as "SizeSelection", as 0x20 shows up as "Alternative" in the last
    // gesture.
    EXPECT_EQ(action->getInt("SizeSelection"), 1);
    EXPECT_EQ(action->getInt("No Snapping"), 0);
    // The array lives in the manipulator: seen while delivered, gone after.
    EXPECT_TRUE(sawAdditional);
    // Since the viewer still holds the action at this point, an attribute left in place would
    // point to an array that ends with the manipulator.
    EXPECT_EQ(action->getObject("Additional Objects"), nullptr);

    // An empty limit gives no "MaxSize".
    script({{100, 60}, {90, 60}});
    GSizeManipulator unlimited(viewer, FTypes::Point(100, 60), 0x4 | 0x20, FTypes::Rect(40, 40, 100, 80),
                               FTypes::Rect(), nullptr);
    ASSERT_TRUE(unlimited.track());
    EXPECT_TRUE(unlimited.perform());
    // Fetched again because this perform() delivered a new action; the earlier pointer stands for
    // the gesture before.
    action = static_cast<GAction*>(viewer->keptAction);
    EXPECT_EQ(rectAttribute(action, "MaxSize"), "-");
    EXPECT_EQ(action->getInt("Alternative"), 1);
    // The manipulator was given no object, so the action carries no "Object" either.
    EXPECT_EQ(action->getObject("Object"), nullptr);
}

TEST_F(GestureTest, OnlyExactlyTheDisableSnappingModifiersTurnSnappingOff)
{
    // With a grid of 10, a right edge dragged to 123 lands on 120 when snapping applies and stays
    // at 123 when it does not.
    viewer->grid = 10;
    setSizeModifier("Disable Snapping", 4);
    struct Case
    {
        uint32_t held;
        int32_t right;
        int64_t noSnapping;
    };
    // Held bits 5 contain the configured 4 and one bit more. They do not match exactly, so
    // snapping stays on and the edge lands on 120.
    const Case cases[] = {{0, 120, 0}, {4, 123, 1}, {5, 120, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.held);
        script({{100, 60, c.held}, {123, 60, c.held}});
        GSizeManipulator manipulator(viewer, FTypes::Point(100, 60), 0x4 | 0x80, FTypes::Rect(40, 40, 100, 80),
                                     FTypes::Rect(0, 0, 260, 160), nullptr);
        ASSERT_TRUE(manipulator.track());
        FTypes::Rect result;
        manipulator.getRect(result);
        EXPECT_EQ(result.right, c.right);
        // The edge moved in each case, so an action is delivered and the kept one read below
        // belongs to this gesture.
        ASSERT_TRUE(manipulator.perform());
        EXPECT_EQ(static_cast<GAction*>(viewer->keptAction)->getInt("No Snapping"), c.noSnapping);
    }
    // Flag 0x40 turns snapping off by itself: no gesture is run and no modifier is held.
    GSizeManipulator flagged(viewer, FTypes::Point(100, 60), 0x40, FTypes::Rect(), FTypes::Rect(), nullptr);
    EXPECT_FALSE(flagged.isSnappingEnabled());
}

TEST_F(GestureTest, HoldingCommonPositionMovesTheExtraBandsToThePrimaryEdgeUntilReleased)
{
    // The right edges 100 and 130 give the offset of 30 that the expected lines below show or
    // drop.
    CmObject* primary = viewer->addObject(FTypes::Rect(40, 40, 100, 80));
    CmObject* other = viewer->addObject(FTypes::Rect(40, 90, 130, 120));
    CmObject* unknown = new URect(0, 0, 1, 1);
    GSelectionList& selection = viewer->useSelection();
    selection.add(primary);
    selection.add(other);
    // Not shown by the viewer: no band.
    selection.add(unknown);
    setSizeModifier("Common Position", 2);
    // The bands' right edges each time the viewer hears of the gesture; a
    // move is told before the bands follow it.
    std::vector<std::string> rights;
    // The lambda captures the local list by reference and writes one line per notice: the phase,
    // then the right edge of each band.
    viewer->movedHook = [&](GManipulator* manipulator)
    {
        auto* sizing = cmCast<GSizeManipulator>(manipulator);
        // Inside the lambda a failed assertion leaves only the lambda, not the test; it is there
        // to guard the uses of the pointer below.
        ASSERT_NE(sizing, nullptr);
        std::string line = std::to_string(sizing->getPhase());
        FTypes::Rect band;
        // getBandRect answers false past the last band, which ends the loop. A band for the object
        // the viewer does not show would appear as a third number.
        for (int32_t i = 0; sizing->getBandRect(i, band); ++i)
            line += " " + std::to_string(band.right);
        rights.push_back(line);
    };
    // Modifier 2 is pressed and released while the mouse rests at 110, so the bands have to react
    // to the modifier alone. The last step moves to 120 with it held.
    script({{100, 60}, {110, 60}, {110, 60, 2}, {110, 60}, {120, 60, 2}});
    GSizeManipulator sizing(viewer, FTypes::Point(100, 60), 0x4 | 0x10, FTypes::Rect(40, 40, 100, 80),
                            FTypes::Rect(0, 0, 260, 160), primary);
    ASSERT_TRUE(sizing.track());
    // In the last line both bands stand at 120: the primary followed the mouse and the other took
    // over its edge, where the offset would have put it at 150.
    EXPECT_EQ(rights, (std::vector<std::string>{"1 100 130", "2 100 130",
                                                // the other band keeps its offset of 30
                                                "2 110 140",
                                                // held: re-placed at once without a move
                                                "2 110 110",
                                                // released: the offset is back
                                                "2 110 140", "3 120 120"}));
    EXPECT_EQ(sizing.getBandCount(), 0) << "the bands exist only while tracking";
    // The hook refers to locals of this test, so it is removed before they go out of scope.
    viewer->movedHook = nullptr;
    selection.removeAll();
    // This object was never added to the viewer, so the test has to release it, and does so after
    // the selection has been emptied.
    unknown->release();
}

// ----- lines ----------------------------------------------------------------------------------

TEST_F(GestureTest, ALineHandsItsEndsOrderedByXAndTakesThemBackAfterDelivery)
{
    // The line is drawn from right to left, so the pressed point 200,50 has the larger x and has
    // to come out as "End".
    script({{200, 50}, {120, 70}, {50, 80}});
    GLineManipulator line(viewer, FTypes::Point(200, 50));
    ASSERT_TRUE(line.track());
    std::string start;
    std::string end;
    // The points are copied to text during delivery because perform() removes both attributes
    // again before it returns.
    viewer->interpretHook = [&](GAction* action)
    {
        if (auto* p = static_cast<UPoint*>(action->getObject("Start")))
            start = pointText(*p);
        if (auto* p = static_cast<UPoint*>(action->getObject("End")))
            end = pointText(*p);
    };
    EXPECT_TRUE(line.perform());
    EXPECT_EQ(start, "50,80");
    EXPECT_EQ(end, "200,50");
    auto* action = static_cast<GAction*>(viewer->keptAction);
    ASSERT_NE(action, nullptr);
    EXPECT_STREQ(action->getName().text(), "LineManipulation");
    EXPECT_EQ(action->getObject("Start"), nullptr);
    EXPECT_EQ(action->getObject("End"), nullptr);

    // The end is limited to the visible part.
    script({{10, 10}, {400, -40}});
    GLineManipulator limited(viewer, FTypes::Point(10, 10));
    ASSERT_TRUE(limited.track());
    FTypes::Point far;
    limited.getEndPoint(far);
    // The mouse ended at 400,-40; x is cut to the viewer's width of 260 and y to 0.
    EXPECT_EQ(pointText(far), "260,0");

    // The first line's Interpret entry is still in the log and would spoil the check that a line
    // without length sends no action.
    viewer->log.clear();
    script({{30, 30}, {30, 30}});
    GLineManipulator dot(viewer, FTypes::Point(30, 30));
    ASSERT_TRUE(dot.track());
    EXPECT_TRUE(dot.perform());
    EXPECT_TRUE(viewer->linesStarting("Interpret").empty());

    // Without a view there is nothing to track the mouse in, so track() answers false at once.
    GLineManipulator viewless(nullptr, FTypes::Point(0, 0));
    EXPECT_FALSE(viewless.track());
}

// ----- direct manipulation -------------------------------------------------------------------

TEST_F(GestureTest, DirectAxisLockFollowsTheCommandKeyDuringTheGesture)
{
    // At 135,120 dy is 40 and dx only 35, yet y stays at 80: the axis is chosen when the key goes
    // down and kept until it is released. Both the choice and the pinned coordinate are taken from
    // the start point 100,80, not from the position before.
    script({{100, 80}, {110, 82}, {130, 90, 4}, {135, 120, 4}, {140, 120}, {142, 140, 4}});
    GDirectManipulator manipulator(viewer, FTypes::Point(100, 80), GDirectManipulator::kAxisLock);
    ASSERT_TRUE(manipulator.track());
    EXPECT_EQ(viewer->linesStarting("direct"), (std::vector<std::string>{"direct 1 100,80", "direct 2 110,82",
                                                                         // command: dx 30 > dy 10 locks horizontally
                                                                         "direct 2 130,80", "direct 2 135,80",
                                                                         // released: free again
                                                                         "direct 2 140,120",
                                                                         // pressed again: re-chosen, dy 60 > dx 42
                                                                         "direct 2 100,140", "direct 3 100,140"}));
}

// The mouse ends outside on both axes, at 300,-40. Without flags it is cut to 260,0; 0x2 lets y
// through and 0x4 lets x through, each leaving the other axis limited.
TEST_F(GestureTest, DirectPointsAreLimitedToTheVisiblePartUnlessAFlagFreesAnAxis)
{
    struct Case
    {
        int32_t flags;
        const char* last;
    };
    const Case cases[] = {{0, "direct 3 260,0"}, {0x2, "direct 3 260,-40"}, {0x4, "direct 3 300,0"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        viewer->log.clear();
        script({{100, 80}, {300, -40}});
        GDirectManipulator manipulator(viewer, FTypes::Point(100, 80), c.flags);
        ASSERT_TRUE(manipulator.track());
        EXPECT_EQ(viewer->linesStarting("direct").back(), c.last);
        // The viewer is never told of the phases through manipulatorMoved.
        EXPECT_TRUE(viewer->linesStarting("manipulatorMoved").empty());
    }
}

// ----- the null manipulator -------------------------------------------------------------------

TEST_F(GestureTest, TheNullManipulatorReportsItsHandledFlagThroughBothBases)
{
    // The flag decides what perform() and interpret() answer, while track() answers true either
    // way.
    for (bool handled : {true, false})
    {
        GNullManipulator manipulator(handled);
        // The object is its own finish handler. The cast picks its GInterpreter base, so that both
        // sides of the comparison have the same pointer type.
        EXPECT_EQ(manipulator.getFinishHandler(), static_cast<GInterpreter*>(&manipulator));
        EXPECT_TRUE(manipulator.track());
        EXPECT_EQ(manipulator.perform(), handled);
        EXPECT_EQ(manipulator.getFinishHandler()->interpret(&manipulator), handled);
        EXPECT_EQ(manipulator.getView(), nullptr);
    }
    GNullManipulator manipulator(true);
    // These manipulators are only constructed and asked for their class, so a null selection,
    // empty rectangles and zero flags are enough.
    GSelectManipulator select(viewer, FTypes::Point(0, 0), nullptr);
    GSizeManipulator size(viewer, FTypes::Point(0, 0), 0, FTypes::Rect(), FTypes::Rect(), nullptr);
    GLineManipulator line(viewer, FTypes::Point(0, 0));
    GDirectManipulator direct(viewer, FTypes::Point(0, 0), 0);
    // Each object is asked by name for its own class, for the common base and for the root, so a
    // wrong or missing link in the class chain fails for the name printed.
    const std::pair<const CmObject*, const char*> records[] = {{&select, "GSelectManipulator"},
                                                               {&size, "GSizeManipulator"},
                                                               {&line, "GLineManipulator"},
                                                               {&direct, "GDirectManipulator"},
                                                               {&manipulator, "GNullManipulator"}};
    for (const auto& [object, name] : records)
    {
        EXPECT_TRUE(object->isKindOf(name)) << name;
        EXPECT_TRUE(object->isKindOf("GManipulator")) << name;
        EXPECT_TRUE(object->isKindOf("CmObject")) << name;
    }
}
