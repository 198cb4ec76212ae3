// The select tool: its press rules (keys held × object or empty space ×
// drag or double click), select and toggle with their change brackets, the
// drag of the selection through a real drag pack dropped back on a viewer,
// the cursor reset on leaving, the event-layer answers of the press queries
// and the tool's identity among the other tools.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/preferences/geditmodifierpool.h"
#include "appframework/tests/tools/toolstesthelpers.h"
#include "appframework/tools/gdrawtool.h"
#include "appframework/tools/glinetool.h"
#include "appframework/tools/gnullmanipulator.h"
#include "appframework/tools/gselectmanipulator.h"
#include "appframework/tools/gselecttool.h"
#include "appframework/tools/gsizetool.h"
#include "appframework/tools/toolmodifiers.h"
#include "appframework/viewers/gviewer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommand.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "platform/drag/platformdrag.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"

using toolstest::ShownObjects;
using toolstest::TestViewer;

namespace
{

// A document window that answers "Interpret" of Edit/"Open" and records it
// ("Open", or "Open with Object" naming the object).
class OpenWindow : public controltest::LoggingWindow
{
public:
    using LoggingWindow::LoggingWindow;
    // Takes just the "Interpret" message whose action is named "Open". Any other message, or an
    // action with another name, falls through the nested ifs to LoggingWindow, so its own handling
    // still runs.
    int32_t handleMessage(FMessage* message) override
    {
        if (message && message->isName("Interpret"))
            if (auto* action = cmCast<GAction>(message->getObject("Action")))
                if (action->getName().compareCString("Open") == 0)
                {
                    // Overwritten by each "Open" and left null when the action carries no
                    // "Object". It isn't cleared between presses, so read it together with opened.
                    openedObject = action->getObject("Object");
                    opened.push_back(openedObject ? "Open with Object" : "Open");
                    return answer;
                }
        return LoggingWindow::handleMessage(message);
    }
    std::vector<std::string> opened;
    // Kept for comparing addresses; this window takes no reference to the object.
    CmObject* openedObject = nullptr;
    // What the sender gets back for "Open". Setting it to 0 lets a test play a window that refuses
    // the command.
    int32_t answer = 1;
};

// Counts the change notices of the object it depends on.
class Dependent : public CmObject
{
public:
    // Counts every call whatever its message code, so one change announced twice would show as 2.
    void update(CmObject*, int32_t) override { ++notices; }
    int32_t notices = 0;
};

// A drag that ends away from every window: it runs, and nothing is dropped.
std::vector<DragStep> dragAway()
{
    // One step at (900, 700) is enough, because the window covers just 100 to 400 by 100 to 300.
    DragStep away;
    away.input.x = 900;
    away.input.y = 700;
    return {away};
}

// A tool bound to a test viewer (objects a, b and c) in a window that
// answers Edit/"Open".
class SelectToolTest : public controltest::ControlWindow
{
protected:
    // Replaces the window that the base fixture made, so that "Open" reaches a window which
    // records it.
    void SetUp() override
    {
        ControlWindow::SetUp();
        window->dispose();
        openWindow = new OpenWindow(FTypes::Rect(100, 100, 400, 300));
        // The inherited window pointer must follow the replacement, as the tests and the base
        // fixture go on using it.
        window = openWindow;
        window->show();
        window->setDeferDrawing(false);
        viewer = new TestViewer(FTypes::Rect(10, 10, 150, 190));
        window->addChild(viewer);
        // Points at the list the viewer itself uses, so a change made here is what the tool sees
        // at the next press.
        selection = &viewer->useSelection();
        a = viewer->addObject(FTypes::Rect(10, 10, 50, 30));
        b = viewer->addObject(FTypes::Rect(60, 10, 90, 30));
        c = viewer->addObject(FTypes::Rect(100, 10, 140, 30));
        tool = CmRef<GSelectTool>::adopt(new GSelectTool);
        tool->setView(viewer);
        // Starts from an empty pool so that modifiers registered elsewhere in the process can't
        // alter the key rules under test.
        GEditModifierPool::getGlobal().assign(GEditModifierPool());
    }
    void TearDown() override
    {
        // The tool is a fixture member and is released after TearDown has finished, so it has to
        // let go of the viewer while the viewer still exists.
        tool->setView(nullptr);
        // Rows that start no drag leave their scripted step unused; without this it would wait for
        // the next test that drags.
        scriptDragSteps({});
        GEditModifierPool::getGlobal().assign(savedPool);
        ControlWindow::TearDown();
    }
    // Reads the current input state first and changes just the modifiers, so buttons and mouse
    // position stay as they were.
    void hold(uint32_t modifiers)
    {
        PlatformInputState state = PlatformInput::get();
        state.modifiers = modifiers;
        PlatformInput::set(state);
    }
    // Any letter other than 'a' or 'b' yields c, so a typing error in a table row selects c
    // instead of failing.
    CmObject* object(char letter) const { return letter == 'a' ? a : letter == 'b' ? b : c; }
    // The selection given by letters, in that order.
    void selectOnly(const std::string& letters)
    {
        // Works directly on the list and not through the tool; callers that check notices clear
        // the viewer's log afterwards.
        selection->removeAll();
        for (char letter : letters)
            selection->add(object(letter));
    }
    std::string selected() const
    {
        std::string letters;
        // Walks the objects in fixed order, so the result is "ab" whichever of the two was
        // selected first, and rows can compare plain strings.
        for (char letter : {'a', 'b', 'c'})
            if (selection->contains(object(letter)))
                letters += letter;
        return letters;
    }
    // The selection notices the viewer heard: w before, d after a change.
    std::string notices() const
    {
        // A line starting with "selection" other than "selectionWillChange" counts as 'd', so "wd"
        // is one complete bracket.
        std::string marks;
        for (const std::string& line : viewer->linesStarting("selection"))
            marks += line == "selectionWillChange" ? 'w' : 'd';
        return marks;
    }

    // Initialised when the fixture is constructed, which is before SetUp empties the global pool;
    // TearDown can therefore put the earlier content back.
    GEditModifierPool savedPool{GEditModifierPool::getGlobal()};
    OpenWindow* openWindow = nullptr;
    TestViewer* viewer = nullptr;
    GSelectionList* selection = nullptr;
    CmObject* a = nullptr;
    CmObject* b = nullptr;
    CmObject* c = nullptr;
    CmRef<GSelectTool> tool;
};

}  // namespace

// Each row sets the selection, the keys and the scripted gesture, calls createManipulator once and
// then checks everything the press may have touched: manipulator, selection, notices, drag,
// "Open", last command and shown object.
TEST_F(SelectToolTest, APressFollowsTheKeysTheObjectAndTheGesture)
{
    // The keys are single bits and can be combined: shift | command is 5.
    constexpr uint32_t none = 0, shift = 1, option = 2, command = 4, control = 8;
    struct Case
    {
        const char* name;
        uint32_t keys;
        bool onObject;  // on a, else on empty space
        // Letters handed to selectOnly; after is compared with what selected() returns.
        const char* before;
        bool drag;
        bool doubleClick;
        bool band;  // a rubber band, else a null manipulator (handled)
        const char* after;
        // In the marks of notices(): "" for an untouched selection, "w" when it is emptied by a
        // press on empty space, "wd" for a full bracket.
        const char* notices;
        // Whether a drag ran, told by the scripted step having been used up.
        bool dragged;
        // The text OpenWindow records, or "" when no "Open" may arrive.
        const char* opened;
        bool equalVertical;
    };
    // The gesture matters as much as the keys. With "ab" selected, a plain press on a narrows the
    // selection to "a" with "wd", while a drag or a double click keeps "ab" with no notice, so
    // several objects can be dragged or opened together. Shift adds with "d" alone but removes
    // with "wd". A shift double click passes through two brackets, "wdwd", and ends with "a".
    const Case cases[] = {
        {"empty space empties the selection first", none, false, "ab", false, false, true, "", "w", false, "", false},
        {"shift on empty space keeps it", shift, false, "ab", false, false, true, "ab", "", false, "", false},
        {"command on empty space keeps it", command, false, "ab", false, false, true, "ab", "", false, "", false},
        {"option on empty space empties it", option, false, "ab", false, false, true, "", "w", false, "", false},
        {"an unselected object", none, true, "b", false, false, false, "a", "wd", false, "", false},
        {"the only selected object", none, true, "a", false, false, false, "a", "", false, "", false},
        {"one of several selected", none, true, "ab", false, false, false, "a", "wd", false, "", false},
        {"a drag of one of several", none, true, "ab", true, false, false, "ab", "", true, "", false},
        {"a drag of an unselected one", none, true, "b", true, false, false, "a", "wd", true, "", false},
        {"a double click on the only one", none, true, "a", false, true, false, "a", "", false, "Open with Object",
         false},
        {"a double click on one of several", none, true, "ab", false, true, false, "ab", "", false, "Open", false},
        {"a double click on an unselected one", none, true, "bc", false, true, false, "a", "wd", false,
         "Open with Object", false},
        {"shift and a drag start a band", shift, true, "b", true, false, true, "b", "", false, "", false},
        {"shift adds", shift, true, "b", false, false, false, "ab", "d", false, "", false},
        {"shift takes out", shift, true, "ab", false, false, false, "b", "wd", false, "", false},
        {"a shift double click selects equal", shift, true, "ab", false, true, false, "a", "wdwd", false, "", true},
        {"command toggles", command, true, "ab", false, false, false, "b", "wd", false, "", false},
        {"command and a drag of an unselected one", command, true, "b", true, false, false, "a", "wd", true, "", false},
        {"command and a drag of a selected one", command, true, "ab", true, false, false, "ab", "", true, "", false},
        {"shift and command select alone", shift | command, true, "ab", false, false, false, "a", "wd", false, "",
         false},
        {"option and a drag", option, true, "ab", true, false, false, "ab", "", true, "", false},
        {"an option double click only selects", option, true, "ab", false, true, false, "a", "wd", false, "", false},
        {"control is ignored", control, true, "ab", false, false, false, "a", "wd", false, "", false},
    };
    // No row expects c: a press on the object must show a and one on empty space null. A press
    // that left shownObject alone would thus fail in either case.
    CmObject* unset = c;
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        selectOnly(row.before);
        // Has to follow selectOnly, so that nothing logged while preparing the row counts as a
        // notice of the press.
        viewer->log.clear();
        viewer->shownObject = unset;
        openWindow->opened.clear();
        // The last fired command is global. A name left by the "Select Equal Vertical" row would
        // make the rows after it fail.
        GCommand::getLastFired().setName("");
        // Set again for each row, since a row with a drag uses the step up and the others leave
        // it.
        scriptDragSteps(dragAway());
        hold(row.keys);
        // Mind the order: the double click comes before the drag here, while Case lists the drag
        // first.
        viewer->press = {true, row.doubleClick, row.drag};

        // (20, 20) lies inside a, which spans 10 to 50 by 10 to 30; (70, 100) is below all three
        // objects, which end at y 30.
        const FTypes::Point point = row.onObject ? FTypes::Point(20, 20) : FTypes::Point(70, 100);
        // The caller owns the manipulator it gets; adopt takes that reference over without adding
        // another.
        CmRef<GManipulator> made = CmRef<GManipulator>::adopt(tool->createManipulator(viewer, point));
        // A failed ASSERT leaves the whole test, so the rows after it don't run.
        ASSERT_NE(made.get(), nullptr);
        if (row.band)
        {
            auto* band = cmCast<GSelectManipulator>(made.get());
            ASSERT_NE(band, nullptr);
            // The band must work on the viewer's own list, not on a copy, or its result would
            // never reach the viewer.
            EXPECT_EQ(band->getSelection(), selection);
        }
        else
        {
            auto* handled = cmCast<GNullManipulator>(made.get());
            ASSERT_NE(handled, nullptr);
            EXPECT_TRUE(handled->isHandled());
        }
        EXPECT_EQ(selected(), row.after);
        EXPECT_EQ(notices(), row.notices);
        // Compared in both directions: a missing drag fails, and so does one that the row doesn't
        // expect.
        EXPECT_EQ(countScriptedDragSteps() == 0, row.dragged);
        // The first character tells an empty text from a filled one. An empty text expects an
        // empty list, so a stray "Open" is caught as well.
        EXPECT_EQ(openWindow->opened,
                  row.opened[0] ? std::vector<std::string>{row.opened} : std::vector<std::string>{});
        // A plain "Open" for several objects carries no object, which leaves nothing to compare.
        if (row.opened[0] && openWindow->openedObject)
        {
            EXPECT_EQ(openWindow->openedObject, a);
        }
        EXPECT_EQ(GCommand::getLastFired().getName().compareCString("Select Equal Vertical") == 0, row.equalVertical);
        // The press always names the viewer's current object, also none.
        EXPECT_EQ(viewer->shownObject, row.onObject ? a : nullptr);
    }

    // The window's answer to "Open" is the click's handled flag.
    openWindow->answer = 0;
    hold(none);
    viewer->press = {true, true, false};
    CmRef<GManipulator> refused = CmRef<GManipulator>::adopt(tool->createManipulator(viewer, FTypes::Point(20, 20)));
    auto* handled = cmCast<GNullManipulator>(refused.get());
    ASSERT_NE(handled, nullptr);
    EXPECT_FALSE(handled->isHandled());

    // Without a selection there is nothing to press on.
    viewer->selection = nullptr;
    // Null is expected, so the raw result is compared without adopting it.
    EXPECT_EQ(tool->createManipulator(viewer, FTypes::Point(20, 20)), nullptr);
}

// Checks select for its return value and number of notices, then toggle for the marks the viewer
// hears, then both on a tool without a view.
TEST_F(SelectToolTest, SelectAndToggleChangeTheSelectionWithOneNotice)
{
    struct Case
    {
        const char* before;
        // When false, a selection that already contains the object stays whole: "ab" stays "ab".
        // It doesn't mean adding: "bc" still becomes "a".
        bool exclusive;
        // The return value of select: 0 for the object that is already the sole selection and is
        // asked for exclusively, 1 in the other rows, even where nothing changes.
        int32_t answer;
        const char* after;
        int32_t notices;
    };
    const Case cases[] = {
        {"a", true, 0, "a", 0},  {"a", false, 1, "a", 0},  {"ab", false, 1, "ab", 0},
        {"ab", true, 1, "a", 1}, {"bc", false, 1, "a", 1}, {"", true, 1, "a", 1},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::string(row.before) + (row.exclusive ? " exclusive" : ""));
        selectOnly(row.before);
        // A fresh dependent per row starts its count at 0.
        Dependent dependent;
        selection->addDependent(&dependent);
        EXPECT_EQ(tool->select(a, row.exclusive), row.answer);
        EXPECT_EQ(selected(), row.after);
        // Going from "bc" to "a" removes two objects and adds one, yet dependents may hear a
        // single notice.
        EXPECT_EQ(dependent.notices, row.notices);
        // The dependent goes out of scope with the row while the selection lives on, so it must be
        // taken off the list first.
        selection->removeDependent(&dependent);
    }

    selectOnly("b");
    viewer->log.clear();
    tool->toggle(a);
    tool->toggle(b);
    EXPECT_EQ(selected(), "a");
    // Adding a to "b" gives "d"; taking b out of "ab" gives "wd". Together that reads "dwd".
    EXPECT_EQ(notices(), "dwd");

    // A tool without a view has no selection to work on.
    GSelectTool unbound;
    // Returns 0 as there is no list to change. The calls that follow must be harmless too, and the
    // fixture's selection still holds "a" from the toggles above.
    EXPECT_EQ(unbound.select(a, true), 0);
    unbound.toggle(b);
    unbound.startDrag(a);
    EXPECT_EQ(selected(), "a");
}

namespace
{

// A viewer of its own objects whose presses always start drags; it records
// what the drag pack of its own drag carries and the action a drop on it
// makes.
class DragViewer : public GViewer
{
public:
    explicit DragViewer(const FTypes::Rect& frame) : GViewer(frame) {}
    // The selection refers to the objects: it goes before them.
    ~DragViewer() override { setSelection(nullptr); }

    CmObject* findObjectAt(const FTypes::Point& point) override { return objects.findAt(point); }
    bool getObjectRect(CmObject* object, FTypes::Rect& out) override { return objects.getRect(object, out); }
    // The fixed answer is the union of the two objects the drag test adds: 10 to 50 and 60 to 90
    // across, 10 to 30 down.
    bool getSelectionBounds(GSelection*, FTypes::Rect& out) override
    {
        out = FTypes::Rect(10, 10, 90, 30);
        return true;
    }
    // Answers without asking the event layer, so a press goes straight on to the drag and needs no
    // mouse events posted.
    bool isDragStarting() override { return true; }
    bool isDoubleClick() override { return false; }
    // Copies what the test needs while the pack is at hand, then lets GViewer handle the entry as
    // usual so that the drop can follow.
    bool onDragEnter(const FTypes::Point& where, UDragPack* pack) override
    {
        // Drags begun by another source are ignored, so the recorded values belong to this
        // viewer's own press.
        if (pack && pack->isSource(this))
        {
            packFlags = pack->getFlags();
            // Asks the pack's copy rule about given modifiers, option (2) here and control (8)
            // next, whatever keys are really held.
            copiesWithOption = pack->isCopy(2);
            copiesWithControl = pack->isCopy(8);
            dragRect = pack->getDragRect();
            pressed = pack->getReferenceObject();
            dragged = pack->getItem(0, "GSelection");
        }
        return GViewer::onDragEnter(where, pack);
    }
    // Answers every "Interpret" that carries an action by recording its name and "RefObject" and
    // returning 1, so GViewer doesn't carry the action out and the objects stay where they are.
    int32_t handleMessage(FMessage* message) override
    {
        if (message && message->isName("Interpret"))
            if (auto* action = cmCast<GAction>(message->getObject("Action")))
            {
                dropped = action->getName().text();
                droppedOn = action->getObject("RefObject");
                return 1;
            }
        return GViewer::handleMessage(message);
    }

    // Destroyed after the destructor body has run, which is why that body can still drop the
    // selection first.
    ShownObjects objects;
    uint32_t packFlags = 0;
    bool copiesWithOption = false;
    bool copiesWithControl = false;
    FTypes::Rect dragRect;
    CmObject* pressed = nullptr;
    CmObject* dragged = nullptr;
    std::string dropped;
    CmObject* droppedOn = nullptr;
};

}  // namespace

// Runs a press, a drag and a drop on one viewer for each state of the modifier pool, and compares
// what the pack carried and what the drop asked for.
TEST_F(SelectToolTest, ADragOfTheSelectionCarriesTheUsersDragModifiersAndThePressedObject)
{
    // Sits to the right of the fixture's viewer, which ends at x 150, so the two don't overlap.
    auto* dragViewer = new DragViewer(FTypes::Rect(155, 10, 295, 190));
    window->addChild(dragViewer);
    CmObject* first = dragViewer->objects.add(FTypes::Rect(10, 10, 50, 30));
    CmObject* second = dragViewer->objects.add(FTypes::Rect(60, 10, 90, 30));
    CmRef<GSelectTool> own = CmRef<GSelectTool>::adopt(new GSelectTool);
    dragViewer->setTool(own.get());

    struct Case
    {
        const char* name;
        // Whether registerDragModifiers runs before the press; otherwise the pool stays empty.
        bool registered;
        uint32_t keys;
        uint32_t flags;
        bool copiesWithOption;
        bool copiesWithControl;
    };
    constexpr uint32_t constrained = UDragPack::kConstrainOverSource | UDragPack::kConstrainOverSource2;
    // Registering with (8, 9, 1) moves copying from option (2) to control (8). In the last row the
    // held keys are 2 | 1 = 3, which contain the constraint bit 1, so kConstrainFromStart joins
    // the flags.
    const Case cases[] = {
        {"the drag pack's own rules", false, 0, constrained | UDragPack::kCopyAllowed, true, false},
        {"registered, no key", true, 0, constrained | UDragPack::kCopyAllowed, false, true},
        {"registered, a constraint key held", true, 2 | 1,
         constrained | UDragPack::kCopyAllowed | UDragPack::kConstrainFromStart, false, true},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Empties the pool again so that a registration from the previous row doesn't reach this
        // one.
        GEditModifierPool::getGlobal().assign(GEditModifierPool());
        if (row.registered)
            registerDragModifiers(8, 9, 1);
        GSelection* dragSelection = dragViewer->getSelection();
        dragSelection->removeAll();
        dragSelection->add(first);
        dragSelection->add(second);
        // Cleared so that a row whose drag never enters the viewer can't pass on the previous
        // row's values.
        dragViewer->pressed = nullptr;
        dragViewer->dropped.clear();

        // Pressed on the second object, dropped 40 pixels lower with no key.
        FTypes::Point start(70, 20);
        // Converts start in place; the mouse position and the scripted steps below are in screen
        // coordinates, while onMouseDown takes the viewer's own.
        dragViewer->localToScreen(start);
        controller->setLastMousePosition(start);
        hold(row.keys);
        DragStep over;
        over.input.x = start.x;
        over.input.y = start.y + 40;
        over.input.buttons = 1;
        // Same place with the button released, which ends the drag as a drop.
        DragStep drop = over;
        drop.input.buttons = 0;
        scriptDragSteps({over, drop});
        // The whole drag runs inside this call, so the steps have to be scripted before it and the
        // results can be read right after it.
        EXPECT_TRUE(dragViewer->onMouseDown(FTypes::Point(70, 20)));

        // Of the flags the options set (those of the running drag left out).
        EXPECT_EQ(dragViewer->packFlags &
                      ~(UDragPack::kAccepted | UDragPack::kFeedbackVisible | UDragPack::kOutlineDrawn),
                  row.flags);
        EXPECT_EQ(dragViewer->copiesWithOption, row.copiesWithOption);
        EXPECT_EQ(dragViewer->copiesWithControl, row.copiesWithControl);
        EXPECT_TRUE(dragViewer->dragRect.equals(FTypes::Rect(10, 10, 90, 30)));
        // The pack carries the viewer's selection itself, not a copy of it.
        EXPECT_EQ(dragViewer->dragged, dragSelection);
        EXPECT_EQ(dragViewer->pressed, second);
        // The drop hands the pressed object on while it is delivered.
        EXPECT_EQ(dragViewer->dropped, "Move");
        // The drop at y 60 is below both objects, so "RefObject" comes from the press and not from
        // what lies under the mouse.
        EXPECT_EQ(dragViewer->droppedOn, second);
        EXPECT_EQ(dragSelection->getCount(), 2);
    }
    // The local reference to the tool ends with this test, before TearDown reaches the viewer, so
    // the two are parted here.
    dragViewer->setTool(nullptr);
}

TEST_F(SelectToolTest, LeavingTheViewResetsTheCursorStateAndTheViewerHandsTheCursorOverCounted)
{
    // A marker: it stays visible for as long as nobody sets another cursor.
    PlatformInput::setCursor(5);
    tool->onMouseMove(FTypes::Point(5, 5), false);
    EXPECT_EQ(PlatformInput::getCursor(), 5) << "state 0: nothing to reset";
    tool->setState(GTool::kStateCursor7);
    // The second argument tells whether the mouse is inside the view; while it is, the state must
    // stay.
    tool->onMouseMove(FTypes::Point(5, 5), true);
    EXPECT_EQ(tool->getState(), GTool::kStateCursor7);
    // Leaving puts both the state and the visible cursor back to 0.
    tool->onMouseMove(FTypes::Point(5, 5), false);
    EXPECT_EQ(tool->getState(), 0);
    // Standard cursors show as their resource ids.
    EXPECT_EQ(PlatformInput::getCursor(), UCursor::kStandardResourceBase + 0);

    // A viewer entering with the tool shows the tool's cursor; the tool
    // keeps its own reference beside the controller's.
    auto* bound = new GViewer(FTypes::Rect(155, 10, 295, 190));
    window->addChild(bound);
    CmRef<GSelectTool> own = CmRef<GSelectTool>::adopt(new GSelectTool);
    bound->setTool(own.get());
    own->setState(GTool::kStateCursor6);
    CmRef<UCursor> six = CmRef<UCursor>::adopt(UCursor::getCursor(6));
    // Taken while six already holds its own reference, so the differences below come from the
    // viewer and the tool alone.
    const int32_t before = six->getRefCount();
    bound->onMouseEnter(FTypes::Point(5, 5));
    EXPECT_EQ(PlatformInput::getCursor(), UCursor::kStandardResourceBase + 6);
    // One reference for the controller and one for the tool.
    EXPECT_EQ(six->getRefCount(), before + 2);
    bound->onMouseLeave(FTypes::Point(5, 5));
    EXPECT_EQ(own->getState(), 0);
    EXPECT_EQ(six->getRefCount(), before + 1) << "the controller let go, the tool keeps its own";
    bound->setTool(nullptr);
    UCursor::releaseCache();
}

// Feeds the handler and the event loop by hand and checks that the viewer's two press queries give
// what they report.
TEST_F(SelectToolTest, ThePressQueriesAskTheEventLayer)
{
    UCarbonEventHandler* events = UCarbonEventHandler::get();
    // Sends a mouse-down through the handler's normal reading path, which is where it picks up the
    // click count; the point it fills in isn't used.
    const auto click = [&](uint32_t count)
    {
        PlatformEvent press(platformFourCC("mous"), 1);
        press.set(UCarbonEventHandler::kClickCountParam, UCarbonEventHandler::kUInt32Type, count);
        FTypes::Point where;
        events->readMouseEvent(press, true, where);
    };
    const int32_t savedCount = events->getClickCount();
    click(2);
    EXPECT_TRUE(viewer->isDoubleClick());
    click(1);
    EXPECT_FALSE(viewer->isDoubleClick());
    // The handler is shared by the process, so the earlier count is put back the same way it was
    // changed.
    click(uint32_t(savedCount));

    PlatformInputState state = PlatformInput::get();
    // The query concerns a press still in progress, so the button is reported as held.
    state.buttons = 1;
    PlatformInput::set(state);
    // With no delay the outcome depends on the posted event and not on elapsed time.
    events->setDragDelay(0);
    struct Case
    {
        uint32_t kind;
        bool dragging;
    };
    // Dragged (6) before the release (2), or released first.
    for (const Case& row : {Case{6, true}, Case{2, false}})
    {
        SCOPED_TRACE(row.kind);
        // Removes anything the previous row left in the queue, which could otherwise be read
        // before this row's event.
        PlatformEventLoop::reset();
        PlatformEvent event(platformFourCC("mous"), row.kind);
        // The value is cast to 16 bits to match the size of the declared parameter type.
        event.set(UCarbonEventHandler::kMouseButtonParam, UCarbonEventHandler::kMouseButtonType, uint16_t(1));
        PlatformEventLoop::postEvent(event);
        EXPECT_EQ(viewer->isDragStarting(), row.dragging);
    }
    PlatformEventLoop::reset();
    events->setDragDelay(UCarbonEventHandler::kDefaultDragDelay);
}

TEST_F(SelectToolTest, TheToolsAnswerTheirNamesKindsAndQueries)
{
    // The second argument adds kCrossHair to the flags; the fixture's tool was made without it.
    GSelectTool crossHair(nullptr, true);
    EXPECT_EQ(tool->getFlags(), GTool::kSelectsObjects);
    EXPECT_EQ(crossHair.getFlags(), GTool::kSelectsObjects | GTool::kCrossHair);
    // A clone of the wrong class would make the cast null, which the ASSERT below reports.
    CmRef<GSelectTool> copy = CmRef<GSelectTool>::adopt(cmCast<GSelectTool>(crossHair.clone()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getFlags(), crossHair.getFlags());
    EXPECT_TRUE(copy->isKindOf("GSelectTool") && copy->isKindOf("GTool") && copy->isKindOf("CmObject"));
    EXPECT_STREQ(tool->getCommandName(), "Select Tool");
    EXPECT_STREQ(GSelectTool::staticCommandName(), "Select Tool");
    EXPECT_STREQ(tool->getDisplayName(), "Object Selection");
    EXPECT_EQ(tool->getIcon(), nullptr) << "no skin loaded";

    GSizeTool size;
    GDrawTool draw;
    GLineTool line;
    struct Case
    {
        GTool* tool;
        int32_t selectionKind;
        bool drawing;
    };
    // Only the draw tool counts as a drawing tool, though it shares selection kind 1 with the
    // select tool; the size and line tools answer 0.
    for (const Case& row :
         {Case{tool.get(), 1, false}, Case{&size, 0, false}, Case{&draw, 1, true}, Case{&line, 0, false}})
    {
        SCOPED_TRACE(row.tool->getClassName());
        EXPECT_EQ(row.tool->getSelectionKind(), row.selectionKind);
        EXPECT_TRUE(row.tool->isOptionCycling());
        EXPECT_EQ(row.tool->isDrawingTool(), row.drawing);
    }
}
