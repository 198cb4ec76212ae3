// The edit controller's commands and units: the tool commands with option
// cycling, the edit commands on the action processor, adding, removing and
// switching units, the routing of messages through units and viewers, the
// stored tool state, and a viewer that joins a real unit through its frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessor.h"
#include "appframework/editing/geditcontroller.h"
#include "appframework/editing/geditframe.h"
#include "appframework/editing/geditunitcontroller.h"
#include "gui/tests/commands/commandtesthelpers.h"
#include "appframework/preferences/gprefboolvalue.h"
#include "appframework/preferences/gpreferencemanager.h"
#include "appframework/tests/editing/editingtesthelpers.h"
#include "appframework/tests/preferences/preferencetesthelpers.h"
#include "appframework/tools/gsizetool.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/udocwindow.h"
#include "base/attributes/fattributes.h"
#include "platform/events/platforminputscript.h"

using namespace editingtest;

namespace
{

// "Interpret" or "CanInterpret" of (category, name) to the controller.
int32_t send(GEditController& controller, const char* message, const char* category, const char* name)
{
    // The action is adopted before the message is built, so it outlives the request that refers to
    // it and is released when the helper returns.
    CmRef<GAction> action = CmRef<GAction>::adopt(new GAction(category, name));
    FMessage request(message);
    request.setObject("Action", action.get(), 0);
    return controller.handleMessage(&request);
}

// Sends a message that carries no attributes. Taking a CmObject lets the tests ask units and
// controllers through the same virtual handleMessage.
int32_t sendNamed(CmObject& receiver, const char* name)
{
    FMessage message(name);
    return receiver.handleMessage(&message);
}

// The class of the tool every unit's current tool and the viewer's clone
// have, with the clone's option tag.
std::string currentTool(const ToolSetup& setup)
{
    // A unit may have no tool; "none" then makes a comparison fail with readable text instead of
    // dereferencing null.
    GTool* tool = setup.unit->getTool();
    return tool ? tool->getClassName() : "none";
}

}  // namespace

TEST(EditControllerTools, ToolCommandsStepSelectByNumberOrNameAndCycleOptions)
{
    struct Case
    {
        // The zero-based index selected before the message is sent; index below is the one
        // expected afterwards, which for a query or a refused command equals start.
        int32_t start;
        const char* message;
        const char* name;
        int32_t answer;
        int32_t index;
    };
    // With three tools the indexes run from 0 to 2 and stepping wraps: Next from 2 gives 0,
    // Previous from 0 gives 2. Numbers in command names are one-based, and "Tool 7" lands on the
    // last tool, index 2. "Tool 0" and "Tool 11" are refused with 0 and leave the index at 1. The
    // CanInterpret rows answer without moving the selection.
    const Case cases[] = {
        {1, "Interpret", "Next Tool", 1, 2},     {2, "Interpret", "Next Tool", 1, 0},
        {0, "Interpret", "Previous Tool", 1, 2}, {2, "Interpret", "Previous Tool", 1, 1},
        {0, "CanInterpret", "Next Tool", 1, 0},  {0, "CanInterpret", "Tool 7", 1, 0},
        {0, "Interpret", "Tool 7", 1, 2},        {2, "Interpret", "Tool 1", 1, 0},
        {0, "Interpret", "EditToolC", 1, 2},     {0, "CanInterpret", "Bogus Tool", 0, 0},
        {1, "Interpret", "Tool 11", 0, 1},       {1, "Interpret", "Tool 0", 0, 1},
    };
    for (const Case& c : cases)
    {
        // A new setup for each row keeps the selection of one case from leaking into the next.
        ToolSetup setup = makeToolSetup(3);
        setup.controller->selectToolIndex(c.start);
        EXPECT_EQ(send(*setup.controller, c.message, "Tool", c.name), c.answer) << c.message << " " << c.name;
        EXPECT_EQ(setup.controller->getToolIndex(), c.index) << c.message << " " << c.name;
        // The index alone would not prove that the unit followed, so the class of the unit's tool
        // is compared with the tool at the expected index.
        EXPECT_EQ(currentTool(setup), setup.tools[size_t(c.index)]->getClassName()) << c.name;
    }

    // The command of the current tool cycles its options (30 -> 10); the
    // viewer's clone follows. A tool without options stays as it is.
    ToolSetup setup = makeToolSetup(3);
    GTool* second = setup.tools[1];
    for (int32_t tag : {10, 20, 30})
        second->addOption(("option " + std::to_string(tag)).c_str(), tag, nullptr, nullptr);
    CmRef<RecordingViewer> viewer = CmRef<RecordingViewer>::adopt(new RecordingViewer(nullptr, "viewer"));
    // This flag makes the viewer accept a clone of the unit's tool; without it getTool would stay
    // null, as for the viewers without the flag in later tests.
    viewer->setViewerFlags(GViewer::kCopiesUnitTool);
    setup.unit->addView(viewer.get());
    // The tool has to be current already: "Tool 2" on another tool selects it, and on the current
    // one it steps to the next option.
    setup.controller->selectToolIndex(1);
    // Starting at the last tag makes the first command wrap: 30 to 10, then 20, 30 and 10 again.
    second->setOptionTag(30);
    const int32_t expected[] = {10, 20, 30, 10};
    for (int32_t tag : expected)
    {
        EXPECT_EQ(send(*setup.controller, "Interpret", "Tool", "Tool 2"), 1);
        EXPECT_EQ(second->getOptionTag(), tag);
        // The clone is fetched anew after each command, so the check holds whether the controller
        // updates the old clone or gives the viewer another one.
        GTool* clone = dynamic_cast<GTool*>(viewer->getTool());
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone, second);
        EXPECT_EQ(clone->getOptionTag(), tag);
    }
    EXPECT_EQ(setup.controller->getToolIndex(), 1);
    setup.controller->selectToolIndex(0);
    // The command is taken although there is nothing to cycle, and the option tag stays 0.
    EXPECT_EQ(send(*setup.controller, "Interpret", "Tool", "Tool 1"), 1);
    EXPECT_EQ(setup.tools[0]->getOptionTag(), 0);
    // The viewer's reference is declared after the setup and so dropped first; it leaves the unit
    // while both still exist.
    setup.unit->removeView(viewer.get());
}

TEST(EditControllerTools, CommandNamesMenusAndToolsWithoutUnitsOrCommandNames)
{
    // No units, no tools: nothing is handled.
    CmRef<GEditController> empty = CmRef<GEditController>::adopt(new GEditController);
    EXPECT_EQ(send(*empty, "CanInterpret", "Tool", "Next Tool"), 0);
    EXPECT_FALSE(empty->hasUnitWithSeveralTools());

    // The size tool has no command name: no name selects it and the stored
    // state has no key for it.
    ToolSetup setup = makeToolSetup(2);
    setup.unit->addTool(new GSizeTool(nullptr, 15));
    // The tool was added to the unit directly, so the index range is brought up to date here;
    // three tools give a maximum index of 2.
    setup.controller->refreshToolRange();
    EXPECT_EQ(setup.controller->getToolIndexValue()->getMax(), 2);
    EXPECT_EQ(send(*setup.controller, "CanInterpret", "Tool", "Size Objects"), 0);
    // A tool without a command name can still be reached by its number.
    EXPECT_EQ(send(*setup.controller, "Interpret", "Tool", "Tool 3"), 1);
    EXPECT_EQ(currentTool(setup), "GSizeTool");

    // Two visible tools of one class count once; hidden ones only with
    // withHidden.
    setup.unit->addTool(new EditToolA);
    // The unit now holds A, B, the size tool and a second A. With B hidden, the visible classes
    // are A and the size tool, which makes 2; with hidden tools included B joins them, which makes
    // 3.
    setup.tools[1]->setFlags(GTool::kHidden);
    std::vector<GTool*> visible;
    std::vector<GTool*> all;
    setup.controller->collectTools(visible, false);
    setup.controller->collectTools(all, true);
    EXPECT_EQ(visible.size(), 2u);
    EXPECT_EQ(all.size(), 3u);

    int32_t key = 0;
    // Starts as true so that the first row, "Left", shows that false is really written.
    bool extend = true;
    struct Navigation
    {
        const char* name;
        int32_t key;
        bool extend;
    };
    // The "Add" prefix is what turns extend on; the plain names give a key with extend off.
    for (const Navigation& n :
         {Navigation{"Left", 11, false}, Navigation{"Add Right", 13, true}, Navigation{"Add Down", 14, true},
          Navigation{"Top", 10, false}, Navigation{"Bottom", 9, false}})
    {
        ASSERT_TRUE(GEditController::navigationKeyForCommand(n.name, key, extend)) << n.name;
        EXPECT_EQ(key, n.key) << n.name;
        EXPECT_EQ(extend, n.extend) << n.name;
    }
    // 77 is a marker: an unknown command must leave the key alone. "Top" is known but "Add Top" is
    // not. The last row already left extend false, and it is still false after the refusal.
    key = 77;
    EXPECT_FALSE(GEditController::navigationKeyForCommand("Add Top", key, extend));
    EXPECT_EQ(key, 77);
    EXPECT_FALSE(extend);
}

TEST(EditControllerCommands, UndoRedoAndHistoryOnTheActionProcessor)
{
    // Declared before the controller so that it is destroyed after it: the actions write here,
    // even when they are destroyed.
    Log log;
    CmRef<GEditController> controller = CmRef<GEditController>::adopt(new GEditController);
    GActionProcessor* processor = new GActionProcessor;
    controller->setActionProcessor(processor);
    ASSERT_EQ(controller->getActionProcessor(), processor);

    // History with empty stacks: nothing to show.
    EXPECT_EQ(send(*controller, "CanInterpret", "Edit", "History"), 0);
    {
        // The block ends the test's own reference, leaving the action to the processor's history.
        // That is why clearing the history further down destroys it and logs "~a".
        CmRef<GAction> action = CmRef<GAction>::adopt(newLoggedAction(log, "a"));
        processor->performAction(action.get());
    }
    // Undo and Redo are never offered, even when possible.
    EXPECT_EQ(send(*controller, "CanInterpret", "Edit", "Undo"), -1);
    EXPECT_EQ(send(*controller, "CanInterpret", "Edit", "Redo"), -1);
    EXPECT_EQ(send(*controller, "CanInterpret", "Edit", "History"), 1);

    // Busy: nothing is performed.
    processor->setBusy(true);
    // A busy processor turns both the command and the History query into -1, which differs from
    // the 0 that History gives when there is nothing to show.
    EXPECT_EQ(send(*controller, "Interpret", "Edit", "Undo"), -1);
    EXPECT_EQ(send(*controller, "CanInterpret", "Edit", "History"), -1);
    processor->setBusy(false);

    EXPECT_EQ(send(*controller, "Interpret", "Edit", "Undo"), 1);
    EXPECT_EQ(send(*controller, "CanInterpret", "Edit", "History"), 1);  // on the redo stack
    EXPECT_EQ(send(*controller, "Interpret", "Edit", "Redo"), 1);
    // The letters before the action's name stand for what was done to it: performed, undone,
    // redone. The refused Undo while busy left no entry.
    EXPECT_EQ(log, (Log{"xa", "ua", "ra"}));

    // With both stacks empty the command is still taken, and the processor
    // opens no dialog (a modal run here would trip the input guard).
    processor->clear();
    EXPECT_EQ(log, (Log{"xa", "ua", "ra", "~a"}));
    EXPECT_EQ(send(*controller, "Interpret", "Edit", "History"), 1);
    EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);

    // A processor that keeps no history, and no processor at all.
    controller->setActionProcessor(new GActionProcessorBase);
    EXPECT_EQ(send(*controller, "CanInterpret", "Edit", "History"), 0);
    // The flag makes getActionProcessor answer null although a processor was set just before. Undo
    // is then refused with -1, while History answers 0 as with empty stacks.
    controller->setFlags(GEditController::kNoActionProcessor);
    EXPECT_EQ(controller->getActionProcessor(), nullptr);
    EXPECT_EQ(send(*controller, "Interpret", "Edit", "Undo"), -1);
    EXPECT_EQ(send(*controller, "CanInterpret", "Edit", "History"), 0);
    // Nothing more was performed.
    EXPECT_EQ(log, (Log{"xa", "ua", "ra", "~a"}));
}

TEST(EditControllerUnits, AddingRemovingAndSwitchingUnits)
{
    // The units keep a pointer to this log, so it is declared before the controller that holds
    // them.
    std::vector<std::string> log;
    CmRef<GEditController> controller = CmRef<GEditController>::adopt(new GEditController);
    RecordingUnit* first = new RecordingUnit(&log, "first");
    RecordingUnit* second = new RecordingUnit(&log, "second");
    RecordingUnit* third = new RecordingUnit(&log, "third");
    ASSERT_TRUE(controller->addUnit(first));
    ASSERT_TRUE(controller->addUnit(second));
    ASSERT_TRUE(controller->addUnit(third));
    // Adding a unit that is already held is refused, so it can't appear twice in the list.
    EXPECT_FALSE(controller->addUnit(second));
    // The first unit added became current by itself; adding more did not change that.
    EXPECT_EQ(controller->getCurrentUnit(), first);
    EXPECT_EQ(second->getEditController(), controller.get());

    // null: the old unit hears it is deactivated and stays current.
    log.clear();
    EXPECT_TRUE(controller->setCurrentUnit(nullptr));
    EXPECT_EQ(controller->getCurrentUnit(), first);
    EXPECT_EQ(log, (std::vector<std::string>{"first activate 0"}));
    // Selecting the unit that is already current changes nothing and reports false.
    EXPECT_FALSE(controller->setCurrentUnit(first));

    // Removing the current unit makes the first remaining one current.
    ASSERT_TRUE(second->makeCurrent());
    EXPECT_TRUE(second->isCurrent());
    // This extra reference keeps the unit alive after its removal, because the checks below go on
    // using it.
    CmRef<GEditUnitController> keep = CmRef<GEditUnitController>::retain(second);
    EXPECT_TRUE(controller->removeUnit(second));
    EXPECT_EQ(controller->getCurrentUnit(), first);
    // Removal also clears the unit's link back to the controller, and without that link
    // makeCurrent has nothing to act on and fails.
    EXPECT_EQ(second->getEditController(), nullptr);
    EXPECT_FALSE(second->makeCurrent());

    // A unit that is not held: false, and still without an edit controller.
    second->setEditController(controller.get());
    EXPECT_FALSE(controller->removeUnit(second));
    EXPECT_EQ(second->getEditController(), nullptr);
    EXPECT_FALSE(controller->removeUnit(nullptr));

    EXPECT_TRUE(controller->removeUnit(first));
    // The second unit is already gone, so the third is the first one left; removing that too
    // leaves no current unit.
    EXPECT_EQ(controller->getCurrentUnit(), third);
    EXPECT_TRUE(controller->removeUnit(third));
    EXPECT_EQ(controller->getCurrentUnit(), nullptr);
    EXPECT_EQ(controller->countUnits(), 0);

    // Plain units answer neutrally.
    FString name;
    // Preset to a value other than 0 so that the check below proves the call wrote it.
    int32_t id = 7;
    EXPECT_TRUE(second->getDefaultsName(name, id));
    // RecordingUnit does not override getDefaultsName, so the name is that of the base class and
    // not of the object's own class.
    EXPECT_STREQ(name.text(), "GEditUnitController");
    EXPECT_EQ(id, 0);
}

TEST(EditControllerUnits, MessagesRouteThroughUnitsAndViewersByTheirAnswers)
{
    std::vector<std::string> log;
    CmRef<RecordingUnit> unit = CmRef<RecordingUnit>::adopt(new RecordingUnit(&log, "unit"));
    CmRef<RecordingViewer> plain = CmRef<RecordingViewer>::adopt(new RecordingViewer(&log, "plain"));
    CmRef<RecordingViewer> focus = CmRef<RecordingViewer>::adopt(new RecordingViewer(&log, "focus"));
    CmRef<RecordingViewer> last = CmRef<RecordingViewer>::adopt(new RecordingViewer(&log, "last"));
    // The focusable view is deliberately added second, so that being asked first can't be
    // explained by its place in the list.
    focus->setWantsFocus(true);
    unit->addView(plain.get());
    unit->addView(focus.get());
    unit->addView(last.get());
    // Adding a view again is ignored, which the count of 3 confirms.
    unit->addView(focus.get());
    ASSERT_EQ(unit->countViews(), 3);
    EXPECT_EQ(unit->getFocusableView(), focus.get());
    EXPECT_EQ(plain->getEditUnit(), unit.get());

    // The focusable view answers 2: the others still hear it, their
    // answers do not count.
    struct Case
    {
        int32_t focusAnswer;
        int32_t plainAnswer;
        int32_t result;
        std::vector<std::string> heard;
    };
    // The focusable view is asked first, then the others in order. An answer of 1 or -1 ends the
    // round, so in the third row "last" hears nothing after plain's -1. An answer of 0 passes the
    // message on. An answer of 2 is kept as the result while the others still hear the message.
    const Case cases[] = {
        {2, -1, 2, {"focus Ping", "plain Ping", "last Ping"}},
        {1, 0, 1, {"focus Ping"}},
        {0, -1, -1, {"focus Ping", "plain Ping"}},
        {0, 0, 0, {"focus Ping", "plain Ping", "last Ping"}},
    };
    for (const Case& c : cases)
    {
        focus->answers["Ping"] = c.focusAnswer;
        plain->answers["Ping"] = c.plainAnswer;
        last->answers["Ping"] = 1;
        // The last view normally answers 1, which would show up if its answer were wrongly counted
        // in the first row. The fourth row needs 0 from everyone, otherwise its result would be 1.
        if (c.result == 0)
            last->answers["Ping"] = 0;
        log.clear();
        FMessage ping("Ping");
        // The qualified call skips RecordingUnit's override, which would log the message itself,
        // so the log holds just what the views heard.
        EXPECT_EQ(unit->GEditUnitController::handleMessage(&ping), c.result);
        EXPECT_EQ(log, c.heard);
    }
    EXPECT_EQ(sendNamed(*unit, "Idle"), 1);

    // Units the same way; a unit answer of 2 to an action hands the action
    // to the processor.
    Log performed;
    CmRef<GEditController> controller = CmRef<GEditController>::adopt(new GEditController);
    GActionProcessor* processor = new GActionProcessor;
    controller->setActionProcessor(processor);
    RecordingUnit* current = new RecordingUnit(&log, "current");
    RecordingUnit* other = new RecordingUnit(&log, "other");
    controller->addUnit(other);
    controller->addUnit(current);
    // The unit added second is made current, so the order in the log shows that the current unit
    // is asked first and not the first in the list.
    controller->setCurrentUnit(current);
    // The current unit's 2 lets the other unit hear the action too, but the other's -1 does not
    // count. The controller then has the processor perform the action and answers 1.
    current->answers["Interpret Edit/Shared"] = 2;
    other->answers["Interpret Edit/Shared"] = -1;
    log.clear();
    CmRef<GAction> action = CmRef<GAction>::adopt(newLoggedAction(performed, "s", "Shared"));
    FMessage interpret("Interpret");
    interpret.setObject("Action", action.get(), 0);
    EXPECT_EQ(controller->handleMessage(&interpret), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"current Interpret Edit/Shared", "other Interpret Edit/Shared"}));
    EXPECT_EQ(performed, (Log{"xs"}));
    // The processor keeps the very action that came in the message, so it can be undone later.
    EXPECT_EQ(processor->getUndoAction(), action.get());

    // A close request refused by a unit keeps the window open.
    other->closes = false;
    // The refusing unit is not the current one, so the question has to go beyond the current unit.
    EXPECT_EQ(sendNamed(*controller, "MsgCloseRequest"), -1);
    other->closes = true;
    EXPECT_EQ(sendNamed(*controller, "MsgCloseRequest"), 1);
    EXPECT_EQ(sendNamed(*controller, "Unheard"), 0);
    unit->removeView(plain.get());
    EXPECT_EQ(plain->getEditUnit(), nullptr);
}

TEST(EditControllerUnits, ToolStateIsStoredAndAnIndexOutsideTheToolsRestoresTheFirst)
{
    ToolSetup setup = makeToolSetup(3);
    setup.tools[2]->addOption("thin", 5, nullptr, nullptr);
    setup.tools[2]->addOption("thick", 9, nullptr, nullptr);
    // A fourth tool makes index 3 valid, which the restore cases below rely on.
    setup.unit->addTool(new GSizeTool(nullptr, 5));
    setup.controller->refreshToolRange();
    setup.tools[2]->setOptionTag(9);
    setup.controller->selectToolIndex(2);
    CmRef<FAttributes> stored = CmRef<FAttributes>::adopt(new FAttributes);
    ASSERT_TRUE(setup.controller->storeToolState(*stored));
    EXPECT_EQ(stored->getInt64("SelectedToolIndex"), 2);
    // What is stored is the position of the option and not its tag: tag 9 is the second option of
    // the tool, so 1. A tool without options is stored as -1.
    EXPECT_EQ(stored->getInt64("EditToolC"), 1);
    EXPECT_EQ(stored->getInt64("EditToolA"), -1);

    struct Case
    {
        int64_t stored;
        int32_t index;
    };
    // With four tools, 2 and 3 are in range and taken as they are; 9 and -3 lie outside and fall
    // back to 0.
    for (const Case& c : {Case{2, 2}, Case{9, 0}, Case{-3, 0}, Case{3, 3}})
    {
        // Index and option are moved off the expected values first, so that a restore that did
        // nothing would be noticed.
        setup.controller->selectToolIndex(1);
        setup.tools[2]->setOptionTag(5);
        stored->setInt64("SelectedToolIndex", c.stored);
        ASSERT_TRUE(setup.controller->restoreToolState(*stored));
        EXPECT_EQ(setup.controller->getToolIndex(), c.index) << c.stored;
        EXPECT_EQ(setup.tools[2]->getOptionTag(), 9) << c.stored;
    }
    // Attributes without a selected index can't be restored, and the call says so.
    CmRef<FAttributes> missing = CmRef<FAttributes>::adopt(new FAttributes);
    EXPECT_FALSE(setup.controller->restoreToolState(*missing));

    ToolSetup three = makeToolSetup(3);
    three.controller->selectToolIndex(2);
    CmRef<FAttributes> nine = CmRef<FAttributes>::adopt(new FAttributes);
    // The attributes hold an index but no options of the tools. Restoring still succeeds; the
    // index is out of range, so the selection moves from 2 to 0 and the unit's tool follows.
    nine->setInt64("SelectedToolIndex", 9);
    ASSERT_TRUE(three.controller->restoreToolState(*nine));
    EXPECT_EQ(three.controller->getToolIndex(), 0);
    EXPECT_EQ(currentTool(three), "EditToolA");
}

TEST_F(EditingTest, AViewerJoinsTheUnitOfItsFrameTakesItsToolAndMakesItCurrent)
{
    ToolSetup setup = makeToolSetup(2);
    RecordingUnit* second = new RecordingUnit(nullptr, "second");
    setup.controller->addUnit(second);
    ASSERT_EQ(setup.controller->getCurrentUnit(), setup.unit);

    UDocWindow* window = new UDocWindow(FTypes::Rect(100, 100, 500, 400), 0, "units");
    window->setController(setup.controller.get());
    // Creating the frame with the unit also registers the frame in the unit, before it is put into
    // a window.
    GEditFrame* frame = new GEditFrame(FTypes::Rect(0, 0, 400, 300), second);
    EXPECT_EQ(second->getFrame(), frame);
    window->addChild(frame);
    window->show();
    // The tool is given directly, without going through the controller's selection, because this
    // unit is not the current one and has no tools of its own.
    second->setTool(setup.tools[1]);

    GViewer* viewer = new GViewer(FTypes::Rect(10, 10, 110, 110));
    // Set before the viewer is added to the frame, since joining the unit is the moment at which
    // the clone is handed out.
    viewer->setViewerFlags(GViewer::kCopiesUnitTool);
    GViewer* mirror = new GViewer(FTypes::Rect(200, 10, 300, 110));
    frame->addChild(viewer);
    frame->addChild(mirror);
    // The viewer was never passed to addView here; being added to the frame was enough to join its
    // unit.
    ASSERT_EQ(viewer->getEditUnit(), second);
    EXPECT_EQ(second->countViews(), 2);
    GTool* clone = dynamic_cast<GTool*>(viewer->getTool());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->isClass("EditToolB"));
    EXPECT_NE(clone, setup.tools[1]);
    EXPECT_EQ(mirror->getTool(), nullptr);  // it takes no tools
    EXPECT_EQ(second->getWindow(), window);
    EXPECT_EQ(setup.controller->findWindow(), window);

    // Focus makes the unit current and the viewer the first of its unit.
    mirror->onFocus();
    EXPECT_EQ(setup.controller->getCurrentUnit(), second);
    // The mirror was added second, so finding it at position 0 shows that focus moved it to the
    // front.
    EXPECT_EQ(second->viewAt(0), mirror);
    // The other unit is made current again so that the next switch can only come from the context
    // menu message.
    setup.controller->setCurrentUnit(setup.unit);
    FMessage contextMenu("ContextMenu");
    // The answer 0 leaves the message free for further handling, although the frame has already
    // switched the unit.
    EXPECT_EQ(frame->handleMessage(&contextMenu), 0);
    EXPECT_EQ(setup.controller->getCurrentUnit(), second);

    // Leaving the frame leaves the unit.
    frame->removeChild(mirror);
    // After removeChild the test is left with a reference to the viewer and has to give it back
    // itself.
    mirror->release();
    EXPECT_EQ(second->countViews(), 1);
    window->dispose();
    EXPECT_EQ(second->countViews(), 0);
}

namespace
{

// A cross-hair that draws nothing and just remembers its last point, so that positions can be
// checked without painting on a screen.
class PlainCrossHair : public IViewerCrossHair
{
public:
    void show() override {}
    void hide() override {}
    void moveTo(const FTypes::Point& point) override { position = point; }
    void draw(const FTypes::Rect&) override {}
    FTypes::Point getPosition() const override { return position; }
    FTypes::Point position;
};

IViewerCrossHair* makePlainCrossHair(UView*, bool)
{
    // The viewer that asked for the cross-hair takes charge of the new object; the test keeps no
    // pointer to it.
    return new PlainCrossHair;
}

bool crossHairsOn()
{
    return true;
}

}  // namespace

TEST(EditControllerUnits, UnitsGiveEveryViewerItsOwnToolAndMirrorTheCrossHair)
{
    // The hooks are shared by all viewers, so the previous factory is kept and put back at the end
    // of the test.
    const GViewer::CrossHairFactory previous = GViewer::setCrossHairHooks(&makePlainCrossHair, &crossHairsOn);
    CmRef<UView> parent = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 400, 300)));
    GViewer* first = new GViewer(FTypes::Rect(10, 10, 110, 110));
    GViewer* second = new GViewer(FTypes::Rect(200, 50, 300, 150));
    GViewer* fixed = new GViewer(FTypes::Rect(0, 200, 100, 300));
    // The viewers are siblings in one parent, which gives them the common coordinates through
    // which a cross-hair point is carried from one to another.
    parent->addChild(first);
    parent->addChild(second);
    parent->addChild(fixed);
    first->setViewerFlags(GViewer::kCopiesUnitTool);
    second->setViewerFlags(GViewer::kCopiesUnitTool);
    CmRef<GEditUnitController> unit = CmRef<GEditUnitController>::adopt(new GEditUnitController);
    GTool* prototype = new EditToolA;
    unit->addTool(prototype);
    unit->setTool(prototype);
    // The third viewer did not get the flag, so it joins the unit but receives no clone.
    for (GViewer* view : {first, second, fixed})
        unit->addView(view);

    // Each viewer that accepts tools works with a clone of its own; adding
    // a viewer again gives no second clone.
    IViewerTool* firstTool = first->getTool();
    ASSERT_NE(firstTool, nullptr);
    EXPECT_NE(dynamic_cast<GTool*>(firstTool), prototype);
    EXPECT_NE(second->getTool(), firstTool);
    EXPECT_EQ(fixed->getTool(), nullptr);
    unit->addView(first);
    EXPECT_EQ(first->getTool(), firstTool);
    EXPECT_EQ(unit->countViews(), 3);

    // The cross-hair of one viewer shows in the others at the same window
    // point; the source is never touched again.
    first->showCrossHair(FTypes::Point(5, 5), nullptr, false, false);
    // Positions are in each viewer's own coordinates. Point (5, 5) in the first viewer is (15, 15)
    // in the parent; the second viewer starts at (200, 50), so it shows (-185, -35), outside its
    // own area.
    FTypes::Point at;
    ASSERT_TRUE(second->getCrossHairPosition(at));
    EXPECT_EQ(at.x, 15 - 200);
    EXPECT_EQ(at.y, 15 - 50);
    ASSERT_TRUE(fixed->getCrossHairPosition(at));
    EXPECT_EQ(at.y, 15 - 200);
    first->moveCrossHair(FTypes::Point(25, 5), nullptr, false);
    ASSERT_TRUE(second->getCrossHairPosition(at));
    // The move to 25 puts the point at 35 in the parent, hence 35 - 200 = -165 in the second
    // viewer.
    EXPECT_EQ(at.x, 35 - 200);
    // With null nothing is removed. With a viewer as the argument, that viewer keeps its
    // cross-hair and the first one loses its own.
    unit->removeCrossHairs(nullptr);
    EXPECT_TRUE(second->getCrossHairPosition(at));
    unit->removeCrossHairs(second);
    EXPECT_FALSE(first->getCrossHairPosition(at));
    EXPECT_TRUE(second->getCrossHairPosition(at));
    // The call above spared this viewer's cross-hair, so it is hidden separately.
    second->hideCrossHair(false);

    // No tool: every viewer that accepts tools loses its own.
    unit->setTool(nullptr);
    EXPECT_EQ(first->getTool(), nullptr);
    EXPECT_EQ(second->getTool(), nullptr);
    // This drops the test's reference to the unit. The viewers live on in their parent, so their
    // links to the unit have to be cleared, or they would point to a destroyed object.
    unit = nullptr;
    EXPECT_EQ(first->getEditUnit(), nullptr);
    // The setter returns just the earlier factory, so the second hook goes back to null.
    GViewer::setCrossHairHooks(previous, nullptr);
}

TEST_F(EditingTest, ThePopupToolboxPreferenceDrivesTheRightClickSwitch)
{
    // Without a preference manager nothing is registered.
    GPreferenceManager* previous = GPreferenceManager::setCurrent(nullptr);
    GEditController::registerPopupToolboxPreference();
    // The earlier manager is put back before the scoped one below takes its place.
    GPreferenceManager::setCurrent(previous);

    ScopedPreferenceManager manager;
    GEditController::registerPopupToolboxPreference();
    // The path leads through the groups to the item and ends with null, as no length is passed.
    const char* path[] = {"Editing", "Tools", "Popup Toolbox on right Click", nullptr};
    GPrefBoolValue* preference = cmCast<GPrefBoolValue>(manager->findItem(path));
    ASSERT_NE(preference, nullptr);
    // Switched off first, so that the change to 1 has a visible effect; the fixture restores the
    // switch after the test.
    GEditController::setPopupToolbox(false);
    // The notification is what carries the new value to the controller's static switch; the test
    // does not touch the switch itself from here on.
    preference->getValue()->setValueAndNotify(1);
    EXPECT_TRUE(GEditController::isPopupToolboxOn());
    preference->getValue()->setValueAndNotify(0);
    EXPECT_FALSE(GEditController::isPopupToolboxOn());
}
