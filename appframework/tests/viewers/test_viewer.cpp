// The editing view: the press protocol through a tool and its manipulator,
// the edit actions it answers for, the drop of its own drag as an "Edit"
// action, and the cross-hair of nested viewers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "appframework/application/gmodel.h"
#include "appframework/application/gselection.h"
#include "appframework/application/gselectionlist.h"
#include "gui/commands/gaction.h"
#include "appframework/preferences/geditmodifierpool.h"
#include "appframework/tools/toolmodifiers.h"
#include "appframework/tools/gmanipulator.h"
#include "appframework/tools/iviewertool.h"
#include "appframework/viewers/gviewer.h"
#include "appframework/viewers/ieditunit.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "gui/dataexchange/uclipboard.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/dataexchange/uobjectfilter.h"
#include "gui/tests/dataexchange/dataexchangetesthelpers.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/geometry/upoint.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/udocwindow.h"
#include "platform/drag/platformdrag.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformscreens.h"

namespace
{

// The log that the helper classes below share. SetUp points it at the fixture's vector and
// TearDown sets it back to null, so a tool, viewer or edit unit can record its calls in one
// sequence without knowing the fixture. The expectations compare the order of the lines as well as
// their text.
std::vector<std::string>* journal = nullptr;

// With no journal set, the line is dropped, so a helper that is still called after TearDown has no
// vector to write to.
void note(const std::string& line)
{
    if (journal)
        journal->push_back(line);
}

// Tracks by logging "track" and answering what the test set.
class LoggingManipulator : public GManipulator
{
public:
    LoggingManipulator(UView* view, bool completes) : GManipulator(view, FTypes::Point(), nullptr), completes(completes)
    {
    }
    bool track() override
    {
        note("track");
        return completes;
    }
    bool completes;
};

class TestTool : public CmObject, public IViewerTool
{
public:
    TestTool() = default;
    CmObject* clone() const override { return new TestTool; }

    // Makes a new manipulator for each call and keeps no pointer to it. The manipulator copies
    // `completes` at that moment, so a change to the tool's flag takes effect with the next press.
    GManipulator* createManipulator(UView* viewer, const FTypes::Point&) override
    {
        return new LoggingManipulator(viewer, completes);
    }
    bool performManipulation(GManipulator*) override
    {
        note("tool perform");
        return true;
    }
    void mouseMoved(const FTypes::Point&, bool) override {}
    CmObject* getCursor(const FTypes::Point&) override { return nullptr; }
    int32_t getSelectionKinds() override { return 0; }
    // Remembers the viewer as a plain pointer, so a test can see that setTool passes the viewer in
    // and, for a null tool, clears it again.
    void setView(UView* viewer) override { view = viewer; }
    uint32_t getToolFlags() override { return 0; }
    int32_t getModifierState() override { return modifiers; }
    void setModifierState(int32_t bits) override { modifiers = bits; }

    bool completes = true;
    UView* view = nullptr;
    int32_t modifiers = 0;
};

// Keeps its position; registered for the fixture's viewers.
class TestCrossHair : public IViewerCrossHair
{
public:
    // Showing and hiding only write to the journal; the position survives a hide, so whether a
    // cross-hair counts as shown is decided by the viewer.
    void show() override { note("cross-hair shown"); }
    void hide() override { note("cross-hair hidden"); }
    void moveTo(const FTypes::Point& point) override { position = point; }
    void draw(const FTypes::Rect&) override {}
    FTypes::Point getPosition() const override { return position; }
    FTypes::Point position;
};

// The factory given to setCrossHairHooks. It ignores which viewer asks, so a "cross-hair shown"
// line tells that some viewer made one, not which.
IViewerCrossHair* makeCrossHair(UView*, bool)
{
    return new TestCrossHair;
}

bool crossHairOn()
{
    return true;
}

// Logs performs and messages; answers "Interpret" with `interpretAnswer`
// and keeps what the action carried at that moment.
class RecordingViewer : public GViewer
{
public:
    explicit RecordingViewer(const FTypes::Rect& frame) : GViewer(frame) {}

    bool performManipulation(GManipulator*) override
    {
        note("viewer perform");
        return viewerPerforms;
    }
    // Writes the rectangle whatever the answer is; the return value alone tells the caller whether
    // the bounds count.
    bool getSelectionBounds(GSelection*, FTypes::Rect& out) override
    {
        out = bounds;
        return hasBounds;
    }
    // "Interpret" is answered here and reaches neither the journal nor GViewer, so a drop is
    // checked through the fields below. Any other message is noted first and then handled by
    // GViewer as usual. The action must carry an "Origin" and a "Destination" point.
    int32_t handleMessage(FMessage* message) override
    {
        if (message->isName("Interpret"))
        {
            const GAction* action = cmCast<GAction>(message->getObject("Action"));
            name = action->getName().text();
            lightCopy = action->getInt("LightCopy");
            // Both points are copied by value, so a test can still read them when the action and
            // its message are gone.
            origin = *cmCast<UPoint>(action->getObject("Origin"));
            destination = *cmCast<UPoint>(action->getObject("Destination"));
            // Taken while the message is being handled, because the current package belongs to the
            // drag in progress; 0 is kept when there is none.
            packFlags = UDragPack::getCurrent() ? UDragPack::getCurrent()->getFlags() : 0;
            return interpretAnswer;
        }
        note(message->getName());
        return GViewer::handleMessage(message);
    }

    bool viewerPerforms = false;
    bool hasBounds = false;
    FTypes::Rect bounds;
    int32_t interpretAnswer = 1;
    std::string name;
    int64_t lightCopy = 0;
    FTypes::Point origin;
    FTypes::Point destination;
    // The flags of the drag in progress when the drop was interpreted.
    uint32_t packFlags = 0;
};

class ViewerTest : public ::testing::Test
{
protected:
    // The journal is set first so that nothing done later in the setup goes unrecorded. The press
    // test compares the whole log without clearing it, so no step here may leave a line in it.
    void SetUp() override
    {
        journal = &log;
        previousCrossHair = GViewer::setCrossHairHooks(&makeCrossHair, &crossHairOn);
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController(1);
        handler = UCarbonEventHandler::get();
        handler->installApplicationHandlers();
        window = new UDocWindow(FTypes::Rect(40, 60, 440, 360), 0, "viewer");
        window->show();
        window->setDeferDrawing(false);
        // The viewer's corner lies away from the window's corner, and the window's away from the
        // screen's, so viewer and screen coordinates differ and a missing conversion shows up in a
        // test.
        viewer = new RecordingViewer(FTypes::Rect(20, 30, 320, 250));
        window->addChild(viewer);
    }
    // The window goes first, while the controller, the handlers and the journal still exist for
    // whatever its views do on the way out. The journal is cleared before the fixture's vector is
    // destroyed.
    void TearDown() override
    {
        window->dispose();
        handler->removeAllHandlers();
        delete controller;
        journal = nullptr;
        GViewer::setCrossHairHooks(previousCrossHair, nullptr);
    }
    // Changes the modifiers alone and keeps the rest of the input state. The bits stay held until
    // the next call, which is why tests that use it end with holdModifiers(0).
    void holdModifiers(uint32_t bits)
    {
        PlatformInputState state = PlatformInput::get();
        state.modifiers = bits;
        PlatformInput::set(state);
    }
    // A drag of the viewer's own, started at (x, y) of the viewer.
    CmRef<UDragPack> ownDrag(int32_t x, int32_t y, uint16_t options = 0)
    {
        FTypes::Point point(x, y);
        viewer->localToScreen(point);
        // The start of the drag is passed on only through the controller's last mouse position,
        // which is in screen coordinates, so it is converted and set before the package is made.
        controller->setLastMousePosition(point);
        CmRef<UDragPack> pack = CmRef<UDragPack>::adopt(new UDragPack(text.get(), viewer, options));
        return pack;
    }
    // Asks GViewer directly with a qualified call, past RecordingViewer's override, so the
    // question leaves no line in the journal. The answers seen in the tests are 1 for yes, 0 for
    // no and -1 when the message has no action.
    int32_t canInterpret(const char* category, const char* name)
    {
        CmRef<GAction> action = CmRef<GAction>::adopt(new GAction(category, name));
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("CanInterpret"));
        message->setObject("Action", action.get(), 0);
        return viewer->GViewer::handleMessage(message.get());
    }

    std::vector<std::string> log;
    GViewer::CrossHairFactory previousCrossHair = nullptr;
    PlatformClock::ManualScope clock;
    PlatformScreens::Scope screens;
    PlatformInput::Scope input;
    CmRef<CmString> text = CmRef<CmString>::adopt(new CmString("Grand"));
    UController* controller = nullptr;
    UCarbonEventHandler* handler = nullptr;
    UDocWindow* window = nullptr;
    RecordingViewer* viewer = nullptr;
};

// Logs what the viewers ask of it; registering sets the viewer's unit as
// the real unit does.
class TestEditUnit : public IEditUnit, public IEditController
{
public:
    // The viewer's unit is set here, not by the caller, so a viewer that is never registered gets
    // no unit from this class.
    void addViewer(GViewer* viewer) override
    {
        note("addViewer");
        viewer->setEditUnit(this);
    }
    void removeViewer(GViewer* viewer) override
    {
        note("removeViewer");
        viewer->setEditUnit(nullptr);
    }
    void activate() override { note("activate"); }
    void makeCurrentViewer(GViewer*) override { note("makeCurrentViewer"); }
    // The unit is its own controller, so tracking notices land in the same journal as the unit's
    // calls and their order can be compared.
    IEditController* getEditController() override { return this; }
    void showCrossHairInOthers(const FTypes::Point&, UDataPackage*, GViewer*) override { note("showInOthers"); }
    void moveCrossHairInOthers(const FTypes::Point&, UDataPackage*, GViewer*) override {}
    void hideCrossHairInOthers(GViewer*) override { note("hideInOthers"); }
    void setTracking(bool tracking) override { note(tracking ? "tracking on" : "tracking off"); }
    void suspendAutoScroll() override {}
};

// A view of class "GEditFrame" that hands out its unit.
class TestEditFrame : public UView, public IEditUnitOwner
{
public:
    TestEditFrame(const FTypes::Rect& frame, IEditUnit* unit) : UView(frame), unit(unit) {}
    // Answers to the edit frame's class name as well as to UView's own names, so a lookup by name
    // finds this view. The null check comes first because strcmp needs a valid string.
    bool isKindOf(const char* name) const override
    {
        return (name && std::strcmp(name, kEditFrameClassName) == 0) || UView::isKindOf(name);
    }
    IEditUnit* getEditUnit() override { return unit; }
    IEditUnit* unit;
};

// A tool for one selection kind.
class KindTool : public TestTool
{
public:
    // The tests use 1 for the kind of the fixture's selection, 2 for a different kind and 0 for a
    // tool that takes any kind.
    explicit KindTool(int32_t kinds) : kinds(kinds) {}
    int32_t getSelectionKinds() override { return kinds; }
    int32_t kinds;
};

}  // namespace

TEST_F(ViewerTest, EditUnitMembershipFollowsAttachment)
{
    TestEditUnit unit;
    TestEditFrame* frame = new TestEditFrame(FTypes::Rect(0, 0, 400, 300), &unit);
    window->addChild(frame);
    GViewer* member = new GViewer(FTypes::Rect(10, 10, 300, 200));
    GViewer* nested = new GViewer(FTypes::Rect(5, 5, 50, 50));
    // The nested viewer is added before its parent is attached, so one addChild on the frame
    // attaches both, and the log then shows whether the nested one registers as well.
    member->addChild(nested);
    log.clear();
    frame->addChild(member);
    EXPECT_EQ(member->getEditUnit(), &unit);
    EXPECT_EQ(nested->getEditUnit(), &unit) << "the nested viewer shares its outer viewer's unit";
    EXPECT_EQ(log, (std::vector<std::string>{"addViewer"})) << "only the outer viewer registers";

    log.clear();
    member->onFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"activate", "makeCurrentViewer"}));

    // A manipulator with the bracket flag runs inside the controller's
    // tracking notice.
    CmRef<TestTool> tool = CmRef<TestTool>::adopt(new TestTool);
    member->setTool(tool.get());
    log.clear();
    member->onMouseDown(FTypes::Point(100, 100));
    // Stops the test before the indexed reads below if the log is too short. Lines after the third
    // are left open, since only the order around the tracking matters here.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "tracking on");
    EXPECT_EQ(log[1], "track");
    EXPECT_EQ(log[2], "tracking off");
    member->setTool(nullptr);

    log.clear();
    // The member leaves the frame while the local unit still exists; TearDown disposes of the
    // window only after the unit has gone out of scope.
    frame->removeChild(member);
    EXPECT_EQ(member->getEditUnit(), nullptr);
    EXPECT_EQ(log.front(), "removeViewer");
    // After removeChild the member's reference is the test's to give up.
    member->release();
}

TEST_F(ViewerTest, NewToolEmptiesASelectionOfAnotherKind)
{
    CmRef<CmString> object = CmRef<CmString>::adopt(new CmString("x"));
    const struct
    {
        // `kinds` is what the new tool reports and `kept` tells whether the very same selection
        // object survives with its content. The string added below makes a selection of kind 1, so
        // a tool of kind 2 gets a new, empty selection unless the viewer's flag forbids the
        // change.
        const char* what;
        int32_t kinds;
        uint32_t viewerFlags;
        bool kept;
    } cases[] = {
        {"the selection's kind", 1, 0, true},
        {"any kind", 0, 0, true},
        {"another kind", 2, 0, false},
        {"another kind, viewer keeps its selection", 2, GViewer::kKeepsSelection, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        viewer->setViewerFlags(c.viewerFlags);
        // Held, so that a new selection cannot take the old one's address.
        CmRef<GSelection> before = CmRef<GSelection>::retain(viewer->getSelection());
        // The selection must be filled before setTool, because the kinds are compared at the
        // moment the tool is set.
        before->add(object.get());
        CmRef<KindTool> tool = CmRef<KindTool>::adopt(new KindTool(c.kinds));
        viewer->setTool(tool.get());
        GSelection* after = viewer->getSelection();
        // Compares addresses, not contents: a kept selection is the same object with a count of 1,
        // a replaced one is another object with a count of 0.
        EXPECT_EQ(after == before.get(), c.kept);
        EXPECT_EQ(after->getCount(), c.kept ? 1 : 0);
        // A kept selection carries over into the next case, so it is emptied here to let each case
        // start without objects.
        after->removeAll();
        viewer->setTool(nullptr);
    }
}

TEST_F(ViewerTest, PressRunsTrackThenPerformThenManipulatorFinished)
{
    EXPECT_FALSE(viewer->onMouseDown(FTypes::Point(5, 5))) << "no tool, no gesture";

    CmRef<TestTool> tool = CmRef<TestTool>::adopt(new TestTool);
    viewer->setTool(tool.get());
    EXPECT_EQ(tool->view, viewer);
    EXPECT_TRUE(viewer->onMouseDown(FTypes::Point(5, 5)));
    // The viewer is asked to perform first and answers false here, so the tool gets its turn.
    // "ManipulatorFinished" comes last, as a message to the viewer.
    EXPECT_EQ(log, (std::vector<std::string>{"track", "viewer perform", "tool perform", "ManipulatorFinished"}));

    log.clear();
    viewer->viewerPerforms = true;
    EXPECT_TRUE(viewer->onMouseDown(FTypes::Point(5, 5)));
    EXPECT_EQ(log, (std::vector<std::string>{"track", "viewer perform", "ManipulatorFinished"}))
        << "the viewer's perform spares the tool's";

    log.clear();
    // The next press reads this when it creates its manipulator. With track() answering false
    // neither perform runs, but the finishing message is still sent.
    tool->completes = false;
    EXPECT_TRUE(viewer->onMouseDown(FTypes::Point(5, 5))) << "a cancelled gesture still counts as handled";
    EXPECT_EQ(log, (std::vector<std::string>{"track", "ManipulatorFinished"}));

    viewer->setTool(nullptr);
    EXPECT_EQ(tool->view, nullptr);
}

TEST_F(ViewerTest, BareModifierKeysReachTheOwnTool)
{
    CmRef<TestTool> tool = CmRef<TestTool>::adopt(new TestTool);
    viewer->setTool(tool.get());
    const struct
    {
        // Each key is sent with character 0 and the modifier as its key code. Going down sets the
        // tool's bit and coming up clears it, so the three bits do not pile up: after shift the
        // state is 1, then 0, and after option it is 2, not 3.
        uint8_t key;
        int32_t bit;
    } keys[] = {{GViewer::kShiftKey, 1}, {GViewer::kOptionKey, 2}, {GViewer::kCommandKey, 4}};
    for (const auto& k : keys)
    {
        viewer->onKeyDown(UKeyCode(0, k.key, 0));
        EXPECT_EQ(tool->modifiers, k.bit);
        viewer->onKeyUp(UKeyCode(0, k.key, 0));
        EXPECT_EQ(tool->modifiers, 0);
    }
    // The key code is still shift's, so the character alone is what keeps this key from the tool.
    viewer->onKeyDown(UKeyCode('a', GViewer::kShiftKey, 0));
    EXPECT_EQ(tool->modifiers, 0) << "a key with a character is no bare modifier";
    viewer->setTool(nullptr);
}

TEST_F(ViewerTest, CanInterpretAnswersTheEditActions)
{
    // "Select All" is available with nothing selected, whereas "Delete" needs a selection; adding
    // one object further down turns its answer from 0 to 1.
    EXPECT_EQ(canInterpret("Edit", "Select All"), 1);
    EXPECT_EQ(canInterpret("Edit", "Delete"), 0) << "nothing selected";
    EXPECT_EQ(canInterpret("Edit", "Frobnicate"), 0);
    EXPECT_EQ(canInterpret("File", "Select All"), 0);
    CmRef<FMessage> bare = CmRef<FMessage>::adopt(new FMessage("CanInterpret"));
    EXPECT_EQ(viewer->GViewer::handleMessage(bare.get()), -1) << "no action to ask about";

    CmRef<CmString> object = CmRef<CmString>::adopt(new CmString("x"));
    viewer->getSelection()->add(object.get());
    for (const char* name : {"Delete", "Cut", "Copy", "Select None"})
        EXPECT_EQ(canInterpret("Edit", name), 1) << name;

    // "Paste" follows the clipboard alone, whatever is selected.
    UClipboard* clipboard = UClipboard::get();
    ASSERT_NE(clipboard, nullptr);
    // The clipboard is shared beyond this test, so it is emptied before use and again at the end.
    // The first "Paste" is asked with an object selected and an empty clipboard, the second with
    // these two the other way round, which shows that the selection plays no part.
    clipboard->removeAll();
    EXPECT_EQ(canInterpret("Edit", "Paste"), 0);
    clipboard->add(object.get());
    viewer->getSelection()->removeAll();
    EXPECT_EQ(canInterpret("Edit", "Paste"), 1);
    clipboard->removeAll();
}

TEST_F(ViewerTest, OwnDropBuildsMoveOrDuplicateFromTheModifiers)
{
    const struct
    {
        // `answer` is the result of the drop: 1 for a move, 2 for a duplicate. Option decides
        // between the two. Shift makes a light copy only together with option, and command changes
        // nothing here.
        const char* what;
        uint32_t modifiers;
        int32_t answer;
        const char* name;
        int64_t lightCopy;
    } cases[] = {
        {"no modifiers", 0, 1, "Move", 0},
        {"option", UKeyCode::kOption, 2, "Duplicate", 0},
        {"shift and option", UKeyCode::kShift | UKeyCode::kOption, 2, "Duplicate", 1},
        {"option with command added", UKeyCode::kOption | UKeyCode::kCommand, 2, "Duplicate", 0},
        {"shift alone", UKeyCode::kShift, 1, "Move", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<UDragPack> pack = ownDrag(20, 20);
        holdModifiers(c.modifiers);
        viewer->interpretAnswer = 1;
        // The drag layer delivers the drop through onDrop and records its
        // answer in the package.
        EXPECT_EQ(viewer->onDrop(FTypes::Point(60, 70), pack.get()), c.answer);
        EXPECT_EQ(viewer->name, c.name);
        EXPECT_EQ(viewer->lightCopy, c.lightCopy);
        // The same drop is repeated with the action refused; a drop that nobody interprets answers
        // 0 whatever the modifiers ask for.
        viewer->interpretAnswer = 0;
        EXPECT_EQ(viewer->dropDragged(FTypes::Point(60, 70), pack.get()), 0) << "not interpreted";
    }
    holdModifiers(0);
    // The null source is what makes this package foreign; the text in it is the same as in
    // ownDrag.
    CmRef<UDragPack> foreign = CmRef<UDragPack>::adopt(new UDragPack(text.get(), nullptr, 0));
    EXPECT_EQ(viewer->dropDragged(FTypes::Point(60, 70), foreign.get()), 0);
}

// A constrained drag of the viewer's own objects, dropped on the viewer:
// the direction the drag settled on keeps the origin's other coordinate.
TEST_F(ViewerTest, ConstrainedOwnDropKeepsTheOriginsOtherCoordinate)
{
    const struct
    {
        // The drag starts at (30, 40). Sideways, the first point (50, 42) is 20 across and 2 down,
        // so the drag settles on horizontal and y stays 40 although the pointer ends at 52.
        // Downwards, (32, 70) is 2 across and 30 down, so x stays 30 although the pointer ends at
        // 40.
        const char* what;
        std::vector<FTypes::Point> path;
        uint32_t flag;
        bool keepsY;
    } cases[] = {
        {"sideways", {{50, 42}, {90, 46}, {150, 52}}, UDragPack::kConstrainedHorizontal, true},
        {"downwards", {{32, 70}, {36, 110}, {40, 160}}, UDragPack::kConstrainedVertical, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared so that a "Move" left by the previous case cannot pass for this one's.
        viewer->name.clear();
        viewer->interpretAnswer = 1;
        CmRef<UDragPack> pack = ownDrag(30, 40, UDragPack::kOptionConstrain);
        std::vector<DragStep> steps;
        for (const FTypes::Point& p : c.path)
        {
            DragStep step;
            FTypes::Point point = p;
            // The paths are written in the viewer's coordinates, but the scripted input is that of
            // the screen.
            viewer->localToScreen(point);
            step.input.x = point.x;
            step.input.y = point.y;
            step.input.buttons = 1;
            step.input.modifiers = UKeyCode::kCommand;
            steps.push_back(step);
        }
        // The last step repeats the final position with the button up, so the drop falls exactly
        // where the path ends.
        steps.push_back(steps.back());
        steps.back().input.buttons = 0;
        scriptDragSteps(steps);
        viewer->packFlags = 0;
        // Plays the scripted steps through to the release, so the drop has been interpreted by the
        // time this returns. The script has to be in place before the call.
        pack->trackDrag();
        ASSERT_EQ(viewer->name, "Move") << "command only constrains";
        EXPECT_TRUE(viewer->packFlags & c.flag);
        if (c.keepsY)
        {
            // The equal coordinate shows the constraint, and the unequal one shows that the drag
            // did move, so a drop that went nowhere would not pass.
            EXPECT_EQ(viewer->destination.y, viewer->origin.y);
            EXPECT_NE(viewer->destination.x, viewer->origin.x);
        }
        else
        {
            EXPECT_EQ(viewer->destination.x, viewer->origin.x);
            EXPECT_NE(viewer->destination.y, viewer->origin.y);
        }
    }
    holdModifiers(0);
}

// The program's "Drag & Drop" edit modifiers reach the viewer once the
// group is registered: a user who copies with control gets a move with option.
TEST_F(ViewerTest, OwnDropFollowsTheRegisteredDragModifiers)
{
    // A copy of the global pool, taken before the registration below changes it.
    const GEditModifierPool saved(GEditModifierPool::getGlobal());
    // Control now duplicates, and control with shift makes a light copy. Option loses its meaning
    // for drags, so the last case expects a plain move.
    registerDragModifiers(UKeyCode::kControl, UKeyCode::kControl | UKeyCode::kShift, UKeyCode::kCommand);
    const struct
    {
        uint32_t modifiers;
        const char* name;
        int64_t lightCopy;
    } cases[] = {
        {UKeyCode::kControl, "Duplicate", 0},
        {UKeyCode::kControl | UKeyCode::kShift, "Duplicate", 1},
        {UKeyCode::kOption, "Move", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.modifiers);
        CmRef<UDragPack> pack = ownDrag(20, 20);
        holdModifiers(c.modifiers);
        viewer->interpretAnswer = 1;
        viewer->dropDragged(FTypes::Point(60, 70), pack.get());
        EXPECT_EQ(viewer->name, c.name);
        EXPECT_EQ(viewer->lightCopy, c.lightCopy);
    }
    holdModifiers(0);
    // Other tests expect the default modifiers, so the pool is put back. The checks above are
    // EXPECTs, which do not leave the test early, so this line is reached when one fails.
    GEditModifierPool::getGlobal().assign(saved);
}

TEST_F(ViewerTest, DropPointsLoseTheGrabOffsetAndStayInsideTheView)
{
    // The drag starts at (20, 20) over a selection whose corner is (10, 10):
    // the grab offset is (10, 10).
    viewer->hasBounds = true;
    viewer->bounds = FTypes::Rect(10, 10, 60, 40);
    const struct
    {
        // With the grab offset (10, 10), a drop at (60, 70) gives x = 60 - 10 = 50. Without the
        // flag, y keeps the pointer's value in both points: 20 for the origin and 70 for the
        // destination. With it, they become 10 and 60. A drop at y = 4 would give 4 - 10 = -6 and
        // is clamped to 0.
        const char* what;
        uint32_t viewerFlags;
        FTypes::Point drop;
        FTypes::Point origin;
        FTypes::Point destination;
    } cases[] = {
        {"x corrected only", 0, {60, 70}, {10, 20}, {50, 70}},
        {"vertical offset", GViewer::kVerticalDragOffset, {60, 70}, {10, 10}, {50, 60}},
        {"above the view is clamped", GViewer::kVerticalDragOffset, {60, 4}, {10, 10}, {50, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        viewer->setViewerFlags(c.viewerFlags);
        CmRef<UDragPack> pack = ownDrag(20, 20);
        // Fatal, because without an interpreted drop the points below would still be those of the
        // case before.
        ASSERT_EQ(viewer->dropDragged(c.drop, pack.get()), 1);
        EXPECT_EQ(viewer->origin.x, c.origin.x);
        EXPECT_EQ(viewer->origin.y, c.origin.y);
        EXPECT_EQ(viewer->destination.x, c.destination.x);
        EXPECT_EQ(viewer->destination.y, c.destination.y);
    }
}

TEST_F(ViewerTest, DefaultDropAcceptance)
{
    CmRef<UDragPack> own = ownDrag(20, 20);
    EXPECT_TRUE(viewer->acceptsDrop(FTypes::Point(5, 5), own.get()));
    CmRef<UDragPack> empty = CmRef<UDragPack>::adopt(new UDragPack);
    EXPECT_TRUE(viewer->acceptsDrop(FTypes::Point(5, 5), empty.get())) << "a package without items";
    CmRef<UDragPack> foreign = CmRef<UDragPack>::adopt(new UDragPack(text.get(), nullptr, 0));
    EXPECT_FALSE(viewer->acceptsDrop(FTypes::Point(5, 5), foreign.get())) << "the default takes no object";
}

namespace
{

// Makes a model named after a text: the converter the drags of text
// selections find.
class TextToModelFilter : public UObjectFilter
{
public:
    TextToModelFilter() : UObjectFilter("CmString", "GModel") {}
    bool canConvert(CmObject*) override { return true; }
    CmObject* convert(CmObject* object) override
    {
        // canConvert agrees to every object, so the type is checked here, and anything but a
        // string yields null. The new model is the caller's to release.
        auto* text = cmCast<CmString>(object);
        return text ? new GModel(text->text()) : nullptr;
    }
};

// The viewer a dragged selection comes from: its drag object, its selection
// kind and the objects of its area, as the test sets them.
class OwnerViewer : public GViewer
{
public:
    OwnerViewer() : GViewer(FTypes::Rect(0, 0, 100, 100)) {}
    // The caller receives a reference of its own, so one is added while the member keeps its own.
    // With no drag object set, the answer is null.
    CmObject* createDragObject(GSelection*) override
    {
        if (dragObject)
            dragObject->addRef();
        return dragObject.get();
    }
    int32_t getSelectionKind(GSelection*) override { return kind; }
    bool getSelectionBounds(GSelection*, FTypes::Rect& out) override
    {
        out = FTypes::Rect(0, 0, 50, 50);
        return hasArea;
    }
    // Ignores the rectangle and adds the whole area even when it then answers false. A caller that
    // gets false must therefore disregard what is in the list.
    bool collectObjectsInRect(const FTypes::Rect&, CmContainer& list) override
    {
        for (const CmRef<CmObject>& object : area)
            list.add(object.get());
        return hasArea;
    }

    CmRef<CmObject> dragObject;
    int32_t kind = kObjectSelection;
    bool hasArea = false;
    std::vector<CmRef<CmObject>> area;
};

// Takes exactly one object.
class PickyViewer : public GViewer
{
public:
    explicit PickyViewer(CmObject* wanted) : GViewer(FTypes::Rect(0, 0, 100, 100)), wanted(wanted) {}
    // Compares addresses, so an equal but separate object is refused. The pointer is not held; the
    // test keeps the object alive.
    bool acceptsObject(const FTypes::Point&, CmObject* object) override { return object == wanted; }
    CmObject* wanted;
};

// The items of a package: "model <name>", "text <text>", "selection" or
// the class name.
std::string packageItems(UDragPack* pack)
{
    // The names are joined with ", " in package order, for example "model kept, UPoint". The class
    // name is the starting value and is replaced only for models, texts and selections.
    std::string items;
    for (int32_t i = 0; i < pack->getCount(); ++i)
    {
        CmObject* item = pack->getItem(i);
        std::string one = item->getClassName();
        if (auto* model = cmCast<GModel>(item))
            one = std::string("model ") + model->getName().text();
        else if (auto* text = cmCast<CmString>(item))
            one = std::string("text ") + text->text();
        else if (cmCast<GSelection>(item))
            one = "selection";
        items += (items.empty() ? "" : ", ") + one;
    }
    return items;
}

}  // namespace

TEST_F(ViewerTest, PreparingADraggedSelectionPacksWhatItStandsFor)
{
    dataexchangetest::ScopedFilters filters;
    filters.add(new TextToModelFilter);
    CmRef<OwnerViewer> owner = CmRef<OwnerViewer>::adopt(new OwnerViewer);
    CmRef<GModel> model = CmRef<GModel>::adopt(new GModel("kept"));
    CmRef<CmString> word = CmRef<CmString>::adopt(new CmString("word"));
    CmRef<UPoint> point = CmRef<UPoint>::adopt(new UPoint(1, 2));
    struct Case
    {
        // The fields from `hasOwner` to `hasArea` set up the owner and the selection; `prepared`
        // is the expected answer and `items` the expected content of the package afterwards.
        const char* name;
        bool hasOwner;
        std::vector<CmObject*> selected;
        CmObject* dragObject;
        int32_t kind;
        bool hasArea;
        bool prepared;
        std::string items;
    };
    // A prepared package holds its replacement and no longer the selection; a refused one still
    // holds the selection. In the area case the selected word is missing from the result, because
    // the items come from the owner's area. An area without bounds does not fall back to the
    // selected objects.
    const Case cases[] = {
        {"an empty selection", true, {}, nullptr, 1, false, false, "selection"},
        {"a selection without owner", false, {word.get()}, nullptr, 1, false, false, "selection"},
        {"the owner's drag object", true, {word.get()}, point.get(), 1, false, true, "UPoint"},
        {"an area", true, {word.get()}, nullptr, 2, true, true, "model kept, UPoint"},
        {"an area without bounds", true, {word.get()}, nullptr, 2, false, true, "selection"},
        {"objects, converted to models where a converter can",
         true,
         {model.get(), word.get(), point.get()},
         nullptr,
         1,
         false,
         true,
         "model kept, model word, UPoint"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        owner->dragObject = CmRef<CmObject>::retain(c.dragObject);
        owner->kind = c.kind;
        owner->hasArea = c.hasArea;
        // Set for every case but used only where the kind is 2; the cases of kind 1 show that it
        // is otherwise left out.
        owner->area = {CmRef<CmObject>::retain(model.get()), CmRef<CmObject>::retain(point.get())};
        // A new selection for each case, so that objects do not add up from one to the next. It
        // learns its owner, or that it has none, only here.
        CmRef<GSelectionList> selection =
            CmRef<GSelectionList>::adopt(new GSelectionList(c.hasOwner ? owner.get() : nullptr));
        for (CmObject* object : c.selected)
            selection->add(object);
        // Made without a source view, so the fixture's viewer does not take the drag for its own,
        // which it would refuse to prepare.
        CmRef<UDragPack> pack = CmRef<UDragPack>::adopt(new UDragPack);
        pack->add(selection.get());
        EXPECT_EQ(viewer->prepareDragPackage(pack.get()), c.prepared);
        EXPECT_EQ(packageItems(pack.get()), c.items);
    }

    // Neither the viewer's own drag nor a package without a selection.
    CmRef<UDragPack> own = ownDrag(20, 20);
    EXPECT_FALSE(viewer->prepareDragPackage(own.get()));
    CmRef<UDragPack> foreign = CmRef<UDragPack>::adopt(new UDragPack(text.get(), nullptr, 0));
    EXPECT_FALSE(viewer->prepareDragPackage(foreign.get()));
    // A refused package must come out unchanged, so its content is checked besides the answer.
    EXPECT_EQ(packageItems(foreign.get()), "text Grand");
}

TEST_F(ViewerTest, ADraggedAreaIsAcceptedByTheObjectsInItsBounds)
{
    CmRef<OwnerViewer> owner = CmRef<OwnerViewer>::adopt(new OwnerViewer);
    CmRef<CmString> inArea = CmRef<CmString>::adopt(new CmString("in the area"));
    CmRef<CmString> picked = CmRef<CmString>::adopt(new CmString("picked"));
    // The target wants the object in the area, which is not the one that is selected. The two
    // answers therefore tell which of them the viewer offers to acceptsObject.
    CmRef<PickyViewer> target = CmRef<PickyViewer>::adopt(new PickyViewer(inArea.get()));
    owner->kind = 2;
    owner->area = {CmRef<CmObject>::retain(inArea.get())};
    CmRef<GSelectionList> selection = CmRef<GSelectionList>::adopt(new GSelectionList(owner.get()));
    selection->add(picked.get());
    CmRef<UDragPack> pack = CmRef<UDragPack>::adopt(new UDragPack);
    pack->add(selection.get());
    EXPECT_FALSE(target->acceptsDrop(FTypes::Point(5, 5), pack.get())) << "without bounds nothing is found";
    // The owner already lists the object in its area; only its answer about the bounds changes,
    // and that alone turns the refusal into acceptance.
    owner->hasArea = true;
    EXPECT_TRUE(target->acceptsDrop(FTypes::Point(5, 5), pack.get()));
    target->wanted = picked.get();
    EXPECT_FALSE(target->acceptsDrop(FTypes::Point(5, 5), pack.get())) << "the picked objects do not count";
}

TEST_F(ViewerTest, NestedViewerShowsNoCrossHair)
{
    GViewer* inner = new GViewer(FTypes::Rect(10, 10, 100, 100));
    viewer->addChild(inner);
    FTypes::Point at;
    inner->showCrossHair(FTypes::Point(20, 20), nullptr, false, false);
    // A false answer means that no cross-hair is shown, so the point passed in is not looked at.
    EXPECT_FALSE(inner->getCrossHairPosition(at));
    EXPECT_EQ(GViewer::findEnclosingViewer(inner), viewer);

    viewer->showCrossHair(FTypes::Point(20, 25), nullptr, false, false);
    ASSERT_TRUE(viewer->getCrossHairPosition(at));
    EXPECT_EQ(at.x, 20);
    EXPECT_EQ(at.y, 25);
    viewer->hideCrossHair(false);
    // The test's cross-hair object still keeps its last position, but a hidden cross-hair is not
    // reported by the viewer.
    EXPECT_FALSE(viewer->getCrossHairPosition(at));
    std::vector<std::string> crossHairLines;
    // Only the lines starting with "cross-hair" are compared, so messages that the recording
    // viewer may note in between do not matter. rfind with position 0 matches at the start of the
    // line only.
    for (const std::string& line : log)
        if (line.rfind("cross-hair", 0) == 0)
            crossHairLines.push_back(line);
    EXPECT_EQ(crossHairLines, (std::vector<std::string>{"cross-hair shown", "cross-hair hidden"}))
        << "only the outer viewer made a cross-hair";
}

TEST_F(ViewerTest, CloneHoldsItsOwnReferences)
{
    CmRef<CmString> model = CmRef<CmString>::adopt(new CmString("model"));
    CmRef<TestTool> tool = CmRef<TestTool>::adopt(new TestTool);
    CmRef<GViewer> original = CmRef<GViewer>::adopt(new GViewer(FTypes::Rect(0, 0, 50, 50), model.get()));
    original->setTool(tool.get());
    // Asked for before cloning so that there is a selection to share; the copy is then expected to
    // return the same object, not an equal one.
    original->getSelection();
    original->showCrossHair(FTypes::Point(3, 3), nullptr, false, true);
    // The clone arrives with a reference for the caller, which adopt takes over without adding
    // another.
    CmRef<GViewer> copy = CmRef<GViewer>::adopt(cmCast<GViewer>(original->clone()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getModel(), model.get());
    EXPECT_EQ(copy->getSelection(), original->getSelection());
    // Drops the test's reference to the original while the copy lives on. If the copy had taken
    // bare pointers without references, the reads below would touch objects that the original had
    // given up.
    original = nullptr;
    // The copy's model, tool and selection outlived the original (ASan checks).
    EXPECT_EQ(copy->getModel(), model.get());
    // TestTool has two base classes, so its interface part can lie at another address than the
    // object itself; the cast makes both sides pointers to the interface.
    EXPECT_EQ(copy->getTool(), static_cast<IViewerTool*>(tool.get()));
    // Reads from the selection itself, since comparing the pointer alone would not show that the
    // object is still alive.
    EXPECT_EQ(copy->getSelection()->getCount(), 0);
}
