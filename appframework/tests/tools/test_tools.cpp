// The editing tools: options and the current option tag with its
// "ToolConfigure" message and change notice, the cursor states, clones, the
// size tool's edge cursor and its manipulator, the drag modifier callback,
// the tools' edit-modifier queries and a viewer driving a real tool through
// a scripted gesture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/preferences/geditmodifierpool.h"
#include "appframework/tests/tools/toolstesthelpers.h"
#include "appframework/tools/gdragmodifiercallback.h"
#include "appframework/tools/gdrawtool.h"
#include "appframework/tools/glinetool.h"
#include "appframework/tools/gsizemanipulator.h"
#include "appframework/tools/gsizetool.h"
#include "appframework/tools/gtool.h"
#include "appframework/tools/gtooloption.h"
#include "appframework/tools/toolmodifiers.h"
#include "appframework/viewers/gviewer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/commands/gaction.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "platform/events/platforminput.h"

using toolstest::TestViewer;

namespace
{

// Counts the change notices of the object it depends on.
class Dependent : public CmObject
{
public:
    // Keeps the codes in order of arrival, so a test can check both how often it was told and with
    // what.
    void update(CmObject*, int32_t message) override { messages.push_back(message); }
    std::vector<int32_t> messages;
};

// A view logging the "ToolConfigure" messages it gets ("ToolConfigure 9").
class ConfigureLog : public UView
{
public:
    // The frame is arbitrary: the view is never added to a window and serves just as a receiver of
    // messages.
    ConfigureLog() : UView(FTypes::Rect(0, 0, 10, 10)) {}
    int32_t handleMessage(FMessage* message) override
    {
        if (message && message->isName("ToolConfigure"))
        {
            log.push_back("ToolConfigure " + std::to_string(message->getInt("OptionTag")));
            // Stored for comparing addresses; no reference is taken.
            tool = message->getObject("Tool");
        }
        return 0;
    }
    std::vector<std::string> log;
    CmObject* tool = nullptr;
};

// A viewer that logs the messages a gesture sends it.
class LoggingViewer : public GViewer
{
public:
    explicit LoggingViewer(const FTypes::Rect& frame) : GViewer(frame) {}
    // Logs before passing the message on, so names are in order of arrival even if GViewer sends
    // further messages while handling one.
    int32_t handleMessage(FMessage* message) override
    {
        if (message && message->getName())
            names.push_back(message->getName());
        // A message that matches "Interpret" has a name and was therefore just pushed, so back()
        // is its own entry; the action's name is appended to it.
        if (message && message->isName("Interpret"))
            if (auto* action = cmCast<GAction>(message->getObject("Action")))
                names.back() += std::string(" ") + action->getName().text();
        return GViewer::handleMessage(message);
    }
    std::vector<std::string> names;
};

// The cached standard cursor of id (the cache keeps it alive).
UCursor* cached(int32_t id)
{
    // The reference is given back at the end of this statement. Callers get a borrowed pointer
    // that is good until releaseCache runs, and must not release it.
    return CmRef<UCursor>::adopt(UCursor::getCursor(id)).get();
}

class ToolTest : public controltest::ControlWindow
{
protected:
    void TearDown() override
    {
        // Tests here replace the global pool freely; this brings back the content copied when the
        // fixture was constructed.
        GEditModifierPool::getGlobal().assign(savedPool);
        ControlWindow::TearDown();
        // The cursor cache lives until its terminator runs.
        UCursor::releaseCache();
    }
    // Changes the modifiers alone and keeps the rest of the input state.
    void hold(uint32_t modifiers)
    {
        PlatformInputState state = PlatformInput::get();
        state.modifiers = modifiers;
        PlatformInput::set(state);
    }
    GEditModifierPool savedPool{GEditModifierPool::getGlobal()};
};

}  // namespace

// Starts with a tool that has no options, then follows the tag, the dependents' notices and the
// view's messages as options are added and chosen.
TEST_F(ToolTest, OptionsChooseTheCurrentTagAndTellDependentsAndTheView)
{
    ConfigureLog view;
    GTool bare;
    EXPECT_EQ(bare.currentOptionIndex(), -1);
    EXPECT_EQ(bare.getIcon(), nullptr);
    EXPECT_EQ(bare.getToolCursor(FTypes::Point()).get(), cached(0));
    // Binding reports the current tag even without options, here 0.
    bare.setView(&view);
    EXPECT_EQ(view.log, (std::vector<std::string>{"ToolConfigure 0"}));
    EXPECT_EQ(view.tool, &bare);
    bare.setView(nullptr);

    GTool tool;
    Dependent dependent;
    tool.addDependent(&dependent);
    // The first option added makes its tag current, and the second leaves it alone. Neither counts
    // as a change, so dependents hear nothing.
    tool.addOption("Fine", 5, nullptr, nullptr);
    tool.addOption("Coarse", 9, nullptr, nullptr);
    EXPECT_EQ(tool.getOptionTag(), 5);
    EXPECT_EQ(tool.currentOptionIndex(), 0);
    EXPECT_TRUE(dependent.messages.empty());
    EXPECT_TRUE(tool.hasOption("Coarse", 9));
    // Both name and tag have to match; 5 belongs to "Fine".
    EXPECT_FALSE(tool.hasOption("Coarse", 5));

    view.log.clear();
    tool.setView(&view);
    tool.selectOptionAt(1);
    EXPECT_EQ(tool.getOptionTag(), 9);
    EXPECT_EQ(tool.currentOptionIndex(), 1);
    EXPECT_EQ(dependent.messages, (std::vector<int32_t>{1}));
    // The first line comes from binding the view, the second from choosing index 1.
    EXPECT_EQ(view.log, (std::vector<std::string>{"ToolConfigure 5", "ToolConfigure 9"}));
    // With two options the valid indexes are 0 and 1. Both 2 and -1 are ignored: the tag stays 9
    // and no second notice is sent.
    tool.selectOptionAt(2);
    tool.selectOptionAt(-1);
    EXPECT_EQ(tool.getOptionTag(), 9);
    EXPECT_EQ(dependent.messages.size(), 1u);

    // No option: binding sends nothing, a direct change still tells the view.
    tool.setOptionTag(-1);
    view.log.clear();
    tool.setView(&view);
    // Unlike the 0 of the bare tool above, a tag of -1 isn't reported on binding.
    EXPECT_TRUE(view.log.empty());
    tool.setView(nullptr);
    // The dependent was declared after the tool and is destroyed before it, so it must be
    // unregistered first.
    tool.removeDependent(&dependent);
}

// Whatever branch getToolCursor takes, the caller must receive exactly one reference to give back.
TEST_F(ToolTest, CursorStatesGiveOneCountedReferenceOnEveryBranch)
{
    CmRef<UCursor> own = CmRef<UCursor>::adopt(UCursor::createThemeCursor(3));
    GTool tool;
    // Both options have tag 4. State 0 must find the first one, whose cursor is own, and not the
    // second, which has none.
    tool.addOption("Own", 4, nullptr, own.get());
    tool.addOption("Same tag", 4, nullptr, nullptr);
    struct Case
    {
        int32_t state;
        // A standard cursor id, or -1. If theme is -1 too, the option's own cursor is expected.
        int32_t cursorId;
        int32_t theme;
    };
    const Case cases[] = {
        {1, 6, -1}, {2, 7, -1}, {5, 11, -1}, {3, -1, 8}, {4, -1, 7}, {0, -1, -1},
    };
    for (const Case& tableCase : cases)
    {
        // Turns the row into the pointer to expect. {1, 6, -1} gives the cached cursor 6, {0, -1,
        // -1} gives own, and {3, -1, 8} gives null, as a theme cursor is newly made and has no
        // address known beforehand.
        struct
        {
            int32_t state;
            UCursor* cached;
            int32_t theme;
        } c{tableCase.state,
            tableCase.cursorId >= 0 ? cached(tableCase.cursorId)
            : tableCase.theme < 0   ? own.get()
                                    : nullptr,
            tableCase.theme};
        SCOPED_TRACE(c.state);
        tool.setState(c.state);
        // Read before the call so that references held by the cache, the option or own cancel out.
        const int32_t before = c.cached ? c.cached->getRefCount() : 0;
        {
            // The inner block ends this reference, so the count can be compared again after it.
            CmRef<UCursor> cursor = tool.getToolCursor(FTypes::Point());
            ASSERT_NE(cursor.get(), nullptr);
            if (c.cached)
            {
                EXPECT_EQ(cursor.get(), c.cached);
                EXPECT_EQ(c.cached->getRefCount(), before + 1);
            }
            else
            {
                // Theme cursors are created per call: the object differs from this one, but the
                // underlying theme cursor is the same.
                CmRef<UCursor> fresh = CmRef<UCursor>::adopt(UCursor::createThemeCursor(c.theme));
                EXPECT_NE(cursor.get(), fresh.get());
                EXPECT_EQ(cursor->getThemeCursor(), fresh->getThemeCursor());
                // The caller is the sole owner; a count of 2 would mean a leaked reference.
                EXPECT_EQ(cursor->getRefCount(), 1);
            }
        }
        if (c.cached)
        {
            EXPECT_EQ(c.cached->getRefCount(), before);
        }
    }
    // The loop ended in state 0, so setting 0 changes nothing and returns false, while 2 is a
    // change.
    EXPECT_FALSE(tool.setState(0));
    EXPECT_TRUE(tool.setState(2));
}

// Gives the original a value for everything a clone could take over, then checks which of them
// arrive.
TEST_F(ToolTest, ClonesCarryFlagsTagStateAndSharedOptionPartsButNoView)
{
    ConfigureLog view;
    CmRef<UCursor> cursor = CmRef<UCursor>::adopt(UCursor::createThemeCursor(2));
    GSizeTool tool(nullptr, 5);
    tool.addOption("A", 3, nullptr, cursor.get());
    tool.setState(2);
    tool.setModifierState(4);
    tool.setView(&view);
    CmRef<GSizeTool> copy = CmRef<GSizeTool>::adopt(cmCast<GSizeTool>(tool.clone()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getView(), nullptr);
    // The modifier state 4 belongs to the original's current use and starts at 0 in the copy,
    // whereas the state 2 is carried over.
    EXPECT_EQ(copy->getModifierState(), 0);
    EXPECT_EQ(copy->getState(), 2);
    EXPECT_EQ(copy->getOptionTag(), 3);
    EXPECT_EQ(copy->getHandleMask(), 5);
    EXPECT_EQ(copy->getFlags(), GTool::kSelectsObjects);
    ASSERT_EQ(copy->getOptionCount(), 1);
    // The copy has an option object of its own, but both options refer to the same cursor.
    EXPECT_NE(copy->getOptionAt(0), tool.getOptionAt(0));
    EXPECT_EQ(copy->getOptionAt(0)->getCursor(), cursor.get());
    tool.setView(nullptr);

    const std::pair<CmObject*, const char*> records[] = {{&tool, "GSizeTool"}};
    for (const auto& [object, name] : records)
        EXPECT_TRUE(object->isKindOf(name) && object->isKindOf("GTool") && object->isKindOf("CmObject"));
    GDrawTool draw;
    GLineTool line;
    EXPECT_TRUE(draw.isKindOf("GDrawTool") && line.isKindOf("GLineTool") && draw.isKindOf("GTool"));
    EXPECT_STREQ(draw.getCommandName(), "Draw Tool");
    // The line tool's command name differs from its class name; code that looks commands up by
    // name needs "Curve Tool".
    EXPECT_STREQ(GLineTool::staticCommandName(), "Curve Tool");
    EXPECT_EQ(draw.getFlags(), GTool::kCrossHair);
    EXPECT_TRUE(draw.isDrawingTool());
    EXPECT_FALSE(line.isDrawingTool());
}

TEST_F(ToolTest, TheSizeToolShowsTheEdgeCursorOverOneMovingEdgeOnly)
{
    auto* viewer = new TestViewer(FTypes::Rect(20, 30, 280, 190));
    window->addChild(viewer);
    // The odd sizes, 41 by 21, make the halving round down, which the points next to the middle
    // rely on.
    viewer->addObject(FTypes::Rect(10, 10, 51, 31));
    struct Case
    {
        int32_t mask;
        FTypes::Point point;
        int32_t id;
    };
    // The object's middle is x 30 (10 + 41 / 2) and y 20 (10 + 21 / 2).
    const Case cases[] = {
        {5, {11, 20}, 7}, {5, {49, 20}, 7},  {15, {11, 12}, 0},  {15, {49, 29}, 0},
        {1, {49, 29}, 7}, {3, {12, 12}, 0},  {10, {29, 19}, 7},  {10, {30, 29}, 7},
        {6, {29, 25}, 0}, {12, {29, 25}, 0}, {5, {200, 100}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mask) + " at " + toolstest::pointText(c.point));
        // The mask is given at construction, so each row needs a tool of its own.
        GSizeTool tool(nullptr, c.mask);
        tool.setView(viewer);
        EXPECT_EQ(tool.getCursorId(c.point), c.id);
        // The id and the cursor object must agree; cached cursors can be compared by address.
        EXPECT_EQ(tool.getToolCursor(c.point).get(), cached(c.id));
        tool.setView(nullptr);
    }
}

TEST_F(ToolTest, TheSizeToolSelectsTheObjectUnderThePressAndSizesItWithinTheView)
{
    auto* viewer = new TestViewer(FTypes::Rect(20, 30, 280, 190));
    window->addChild(viewer);
    CmObject* a = viewer->addObject(FTypes::Rect(10, 10, 50, 30));
    CmObject* b = viewer->addObject(FTypes::Rect(60, 10, 90, 30));
    GSizeTool tool(nullptr, 4);
    // The viewer has no selection until useSelection is called, so a press on a is refused too.
    EXPECT_EQ(tool.createManipulator(viewer, FTypes::Point(20, 20)), nullptr) << "no selection";
    GSelectionList& selection = viewer->useSelection();
    // Selecting b first shows that the press on a below replaces the selection instead of adding
    // to it.
    selection.add(b);
    EXPECT_EQ(tool.createManipulator(viewer, FTypes::Point(150, 150)), nullptr) << "no object";

    CmRef<GManipulator> made = CmRef<GManipulator>::adopt(tool.createManipulator(viewer, FTypes::Point(49, 20)));
    auto* sizing = cmCast<GSizeManipulator>(made.get());
    ASSERT_NE(sizing, nullptr);
    EXPECT_EQ(selection.getCount(), 1);
    EXPECT_TRUE(selection.contains(a));
    // The log was never cleared, so this also shows that adding b directly left no line and that
    // the press made one bracket.
    EXPECT_EQ(viewer->linesStarting("selection"),
              (std::vector<std::string>{"selectionWillChange", "selectionDidChange"}));
    FTypes::Rect start;
    sizing->getStartRect(start);
    EXPECT_TRUE(start.equals(FTypes::Rect(10, 10, 50, 30)));
    EXPECT_EQ(sizing->getSizeFlags(), 4);
}

TEST_F(ToolTest, DragModifierCallbackComparesCopyExactlyAndConstraintByBits)
{
    // Copy is 2, shared copy 3 and the constraint 6.
    GDragModifierCallback callback(2, 3, 6);
    struct Case
    {
        int32_t held;
        bool copy;
        bool constraint;
    };
    // 7 contains all bits of 6 and constrains, but equals neither 2 nor 3 and so doesn't copy. 4
    // has just one of the two constraint bits, which isn't enough.
    const Case cases[] = {{2, true, false}, {3, true, false},  {6, false, true},
                          {7, false, true}, {4, false, false}, {0, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.held);
        EXPECT_EQ(callback.isCopy(c.held), c.copy);
        EXPECT_EQ(callback.isConstrain(c.held), c.constraint);
    }
    // Zero means not set: holding no key must not count as an exact match for copy, nor any keys
    // as containing an empty constraint.
    GDragModifierCallback none(0, 0, 0);
    EXPECT_FALSE(none.isCopy(0));
    EXPECT_FALSE(none.isConstrain(7));
}

TEST_F(ToolTest, EditModifierQueriesAnswerFallbacksUntilTheGroupsAreRegistered)
{
    // Without registered groups the queries must answer their fallbacks, so the pool has to be
    // empty here.
    GEditModifierPool::getGlobal().assign(GEditModifierPool());
    EXPECT_EQ(getCopyModifiers(), 2);
    EXPECT_EQ(getSharedCopyModifiers(), 3);
    EXPECT_EQ(getConstraintModifiers(), 4);
    EXPECT_FALSE(isSelectToolModifierHeld("Toggle"));
    EXPECT_FALSE(isCommonPositionHeld());

    registerDragModifiers(8, 9, 1);
    EXPECT_EQ(getCopyModifiers(), 8);
    EXPECT_EQ(getSharedCopyModifiers(), 9);
    EXPECT_EQ(getConstraintModifiers(), 1);

    EXPECT_TRUE(setSelectToolModifier("Toggle", 0));
    hold(0);
    EXPECT_FALSE(isSelectToolModifierHeld("Toggle")) << "flags 0 are never held";
    setSelectToolModifier("Toggle", 5);
    hold(5);
    EXPECT_TRUE(isSelectToolModifierHeld("Toggle"));
    // 7 contains 5 but isn't equal to it: this query wants exactly the registered keys.
    hold(7);
    EXPECT_FALSE(isSelectToolModifierHeld("Toggle"));

    // Registers the group by hand, under the names that isCommonPositionHeld looks up.
    auto* size = new GEditModifiers("Size Objects");
    size->setModifiers("Common Position", 2);
    GEditModifierPool::getGlobal().add(size);
    hold(2);
    EXPECT_TRUE(isCommonPositionHeld());
    // One key more than the registered 2 is enough to make the answer false.
    hold(3);
    EXPECT_FALSE(isCommonPositionHeld());
}

// Binds a line tool to a viewer, plays a press, a move and a release, and checks which messages
// come out of it.
TEST_F(ToolTest, AViewerDrivesARealToolThroughAScriptedGesture)
{
    auto* viewer = new LoggingViewer(FTypes::Rect(20, 30, 280, 190));
    window->addChild(viewer);
    CmRef<GLineTool> tool = CmRef<GLineTool>::adopt(new GLineTool);
    viewer->setTool(tool.get());
    EXPECT_EQ(tool->getView(), viewer);
    // The viewer returns its tool as an IViewerTool pointer, so the tool is converted to that type
    // before the comparison.
    EXPECT_EQ(viewer->getTool(), static_cast<IViewerTool*>(tool.get()));
    EXPECT_EQ(viewer->getTool()->getCursor(FTypes::Point(5, 5)), cached(GLineTool::kCursorId));

    // The button goes down at (100, 50), is still down at (40, 70) and is released there. The
    // script has to be ready before onMouseDown, which plays the gesture through to its end.
    PlatformInputScript::push({at(viewer, 0, 1, 100, 50), at(viewer, 10, 1, 40, 70), at(viewer, 20, 0, 40, 70)});
    press();
    // Drops what setting up the tool may have logged, leaving the messages of the gesture.
    viewer->names.clear();
    EXPECT_TRUE(viewer->onMouseDown(FTypes::Point(100, 50)));
    // The order counts: the action is interpreted before the viewer hears that the manipulator has
    // finished.
    EXPECT_EQ(viewer->names, (std::vector<std::string>{"Interpret LineManipulation", "ManipulatorFinished"}));
    // Parting the two must clear the tool's view pointer as well, since the tool outlives the
    // binding.
    viewer->setTool(nullptr);
    EXPECT_EQ(tool->getView(), nullptr);
}
