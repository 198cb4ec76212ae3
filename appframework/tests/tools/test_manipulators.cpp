// Manipulators and their hooks: the phase bookkeeping of notifyHooks and
// refreshTextFeedback, hook ownership, the finish handler, the action
// hand-over, the string-feedback label on the overlay of a headless window
// and the cross-hair hook's choice of viewer and coordinates.

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/tests/tools/toolstesthelpers.h"
#include "appframework/tools/gcrosshaircursormaniphook.h"
#include "appframework/tools/gmanipulationhook.h"
#include "appframework/tools/gmanipulator.h"
#include "appframework/tools/gstringfeedbackmaniphook.h"
#include "base/object/cmref.h"
#include "gui/commands/gaction.h"
#include "gui/geometry/upoint.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/views/udrawport.h"
#include "gui/windows/utransparentwindow.h"
#include "platform/windows/platformwindow.h"

using toolstest::TestViewer;

namespace
{

// Logs "<name> <phase>" for every call it gets.
class RecordingHook : public GManipulationHook
{
public:
    // The log is held by reference and has to outlive the hook. The destroyed flag is optional and
    // is written by the destructor, which lets a test see when the owner deletes the hook.
    RecordingHook(std::vector<std::string>& log, const char* name, bool* destroyed = nullptr)
        : log(log), name(name), destroyed(destroyed)
    {
    }
    ~RecordingHook() override
    {
        if (destroyed)
            *destroyed = true;
    }
    void onManipulation(GManipulator* manipulator, const FTypes::Point&) override
    {
        // The phase is read from the manipulator during the call, so the entry shows what was
        // stored before the hooks ran.
        log.push_back(name + " " + std::to_string(manipulator->getPhase()));
    }

private:
    std::vector<std::string>& log;
    std::string name;
    bool* destroyed;
};

// Answers the text for points left of limitX, nothing right of it.
class LimitedSource : public IFeedbackTextSource
{
public:
    LimitedSource(const char* text, int32_t limitX, bool* destroyed = nullptr)
        : text(text), limitX(limitX), destroyed(destroyed)
    {
    }
    ~LimitedSource() override
    {
        if (destroyed)
            *destroyed = true;
    }
    bool getFeedbackText(UView*, const FTypes::Point& point, FTypes::String& out) override
    {
        ++asked;
        // The limit itself already counts as right of it: with 200, x = 120 has a text, while 200
        // and 250 have none.
        if (point.x >= limitX)
            return false;
        out = text.c_str();
        return true;
    }
    std::string text;
    int32_t limitX;
    bool* destroyed;
    int32_t asked = 0;
};

// A string hook that logs the phase it runs in.
class PhaseLoggingStringHook : public GStringFeedbackManipHook
{
public:
    // Passing true makes the hook own the source, so a test can create the source in place and
    // need not delete it.
    PhaseLoggingStringHook(std::vector<std::string>& log, IFeedbackTextSource* source)
        : GStringFeedbackManipHook(source, true), log(log)
    {
    }
    void onManipulation(GManipulator* manipulator, const FTypes::Point& point) override
    {
        // Logged before the base class acts; the call to the base then keeps the normal label
        // handling in place.
        log.push_back("string " + std::to_string(manipulator->getPhase()));
        GStringFeedbackManipHook::onManipulation(manipulator, point);
    }

private:
    std::vector<std::string>& log;
};

// A finish handler whose answer the test chooses. It remembers the manipulator it was called with,
// so that both the call and its argument can be checked.
class RecordingInterpreter : public GInterpreter
{
public:
    bool interpret(GManipulator* manipulator) override
    {
        seen = manipulator;
        return answer;
    }
    GManipulator* seen = nullptr;
    bool answer = false;
};

uint32_t pixelAt(PlatformWindow* native, int32_t x, int32_t y)
{
    cairo_surface_t* surface = native->getSurface();
    // Cairo requires a flush before the pixels of a surface are read directly, since drawing may
    // still be pending.
    cairo_surface_flush(surface);
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    // The stride is in bytes and may exceed the visible width, so it is divided by the 4 bytes of
    // a pixel to step from row to row. Nothing checks the bounds; x and y must lie inside the
    // surface.
    return pixels[y * (cairo_image_surface_get_stride(surface) / 4) + x];
}

// The control tests' headless window (300 x 200) with a test viewer in it.
class ManipulatorTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        ControlWindow::SetUp();
        // The offset 20,30 of the viewer enters the window coordinates worked out in the label
        // test.
        viewer = new TestViewer(FTypes::Rect(20, 30, 280, 190));
        window->addChild(viewer);
    }

    TestViewer* viewer = nullptr;
};

}  // namespace

TEST_F(ManipulatorTest, PerformGoesToTheFinishHandlerAndTheConstructorsSetPhaseAndBracket)
{
    // Built without a view, a manipulator starts with no phase and no flags; the one built with a
    // viewer below starts in the begin phase with the bracket flag set.
    GManipulator idle;
    EXPECT_EQ(idle.getPhase(), GManipulator::kPhaseNone);
    EXPECT_EQ(idle.getFlags(), 0);
    EXPECT_EQ(idle.getView(), nullptr);

    GManipulator manipulator(viewer, FTypes::Point(7, 9), nullptr);
    EXPECT_EQ(manipulator.getPhase(), GManipulator::kPhaseBegin);
    EXPECT_EQ(manipulator.getFlags(), GManipulator::kBracketTracking);
    EXPECT_EQ(manipulator.getStartPoint().x, 7);
    EXPECT_EQ(manipulator.getStartPoint().y, 9);
    EXPECT_TRUE(manipulator.track());
    EXPECT_FALSE(manipulator.perform()) << "a plain manipulator changes nothing";

    RecordingInterpreter handler;
    manipulator.setFinishHandler(&handler);
    // Running both answers shows that perform() passes on the handler's result and does not simply
    // report that a handler was there.
    for (const bool answer : {false, true})
    {
        handler.answer = answer;
        EXPECT_EQ(manipulator.perform(), answer);
        EXPECT_EQ(handler.seen, &manipulator);
    }
}

TEST_F(ManipulatorTest, NotifyHooksStoresThePhaseTellsTheViewerOnRequestAndCallsHooksInOrder)
{
    GManipulator manipulator(viewer, FTypes::Point(0, 0), nullptr);
    // No hooks, no viewer notice: only the phase changes.
    manipulator.notifyHooks(FTypes::Point(4, 5), GManipulator::kPhaseMove, false);
    EXPECT_EQ(manipulator.getPhase(), GManipulator::kPhaseMove);
    EXPECT_TRUE(viewer->log.empty());

    std::vector<std::string> log;
    bool firstGone = false;
    manipulator.addHook(new RecordingHook(log, "first", &firstGone));
    manipulator.addHook(new RecordingHook(log, "second"));
    // A null hook is ignored, which keeps the count at 2.
    manipulator.addHook(nullptr);
    EXPECT_EQ(manipulator.getHookCount(), 2);
    // With true the viewer is told as well, where the first call with false left its log empty.
    manipulator.notifyHooks(FTypes::Point(4, 5), GManipulator::kPhaseEnd, true);
    EXPECT_EQ(viewer->log, (std::vector<std::string>{"manipulatorMoved 4,5"}));
    // Both hooks already see 3, the end phase, so the new phase is stored before they are called,
    // and they run in the order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"first 3", "second 3"}));

    // The hooks belong to the manipulator.
    {
        // adopt() takes over the reference that came with new, so setting owner to null destroys
        // the manipulator and with it the hooks.
        auto owner = CmRef<GManipulator>::adopt(new GManipulator(viewer, FTypes::Point(0, 0), nullptr));
        bool gone = false;
        bool sourceGone = false;
        owner->addHook(new RecordingHook(log, "owned", &gone));
        owner->addHook(new GStringFeedbackManipHook(new LimitedSource("x", 100, &sourceGone), true));
        owner = nullptr;
        EXPECT_TRUE(gone);
        EXPECT_TRUE(sourceGone) << "an owned text source goes with its hook";
    }
    // The first manipulator is still alive here, so its hook must be too; only the other
    // manipulator's hooks have gone.
    EXPECT_FALSE(firstGone);
}

// Showing runs the string hook as if in a move (2) and hiding as if at the end (3), whatever the
// real phase is. Afterwards the real phase is back: a manipulator in its begin phase logs "string
// 2" and is still in the begin phase.
TEST_F(ManipulatorTest, RefreshTextFeedbackReachesOnlyStringHooksAndRestoresThePhase)
{
    struct Case
    {
        int32_t phase;
        bool show;
        bool withStringHook;
        const char* expected;  // what the string hook logs, "" for nothing
    };
    const Case cases[] = {
        {GManipulator::kPhaseMove, false, true, "string 3"}, {GManipulator::kPhaseMove, true, true, "string 2"},
        {GManipulator::kPhaseBegin, true, true, "string 2"}, {GManipulator::kPhaseEnd, true, false, ""},
        {GManipulator::kPhaseNone, false, false, ""},
    };
    for (const Case& c : cases)
    {
        // Packs the case into one number for the failure message: a move with show off and a
        // string hook gives 2 * 100 + 0 + 1 = 201.
        SCOPED_TRACE(c.phase * 100 + c.show * 10 + c.withStringHook);
        std::vector<std::string> log;
        GManipulator manipulator(viewer, FTypes::Point(0, 0), nullptr);
        // This hook must stay silent in every case; a "plain" entry in the log would break the
        // comparison below.
        manipulator.addHook(new RecordingHook(log, "plain"));
        if (c.withStringHook)
            manipulator.addHook(new PhaseLoggingStringHook(log, new LimitedSource("label", 1000)));
        // Sets the phase without calling hooks, where notifyHooks would have added entries to the
        // log.
        manipulator.setPhase(c.phase);
        manipulator.refreshTextFeedback(c.show, FTypes::Point(10, 10));
        EXPECT_EQ(manipulator.getPhase(), c.phase);
        const std::vector<std::string> expected =
            *c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
        EXPECT_EQ(log, expected);
    }
}

TEST_F(ManipulatorTest, HandingOverAnActionInterpretsItAndStripsTheBorrowedAttributes)
{
    GManipulator manipulator(viewer, FTypes::Point(0, 0), nullptr);
    UPoint origin(3, 4);
    auto* action = new GAction("Edit", "Move");
    // The object is a local of the test and passed with false, so the action only borrows it and
    // must not hold on to it after delivery.
    action->setObject("Origin", &origin, false);
    action->setInt("Count", 2);
    // Only the listed keys are stripped, so "Count" survives below. The call uses up the caller's
    // reference, and the test therefore never releases the action.
    EXPECT_EQ(manipulator.handOverAction(action, {"Origin"}), 1);
    EXPECT_EQ(viewer->log, (std::vector<std::string>{"Interpret Move"}));
    ASSERT_EQ(viewer->keptAction, action);
    // The viewer's is the only reference left; nothing points into the
    // manipulator's caller any more.
    EXPECT_EQ(action->getRefCount(), 1);
    EXPECT_EQ(action->getObject("Origin"), nullptr);
    EXPECT_EQ(action->getInt("Count"), 2);

    // Without a view, or without an action, nothing can be delivered and the answer is 0.
    GManipulator viewless;
    EXPECT_EQ(viewless.handOverAction(new GAction("Edit", "Move"), {}), 0);
    EXPECT_EQ(manipulator.handOverAction(nullptr, {}), 0);
}

TEST_F(ManipulatorTest, TheStringLabelSitsBelowRightOfTheMouseAndIsErasedBeforeTheNextOne)
{
    FixtureFonts fonts;
    // Its origin is 10,10 in the viewer, which itself sits at 20,30, so it begins at 30,40 in the
    // window.
    auto* inner = new UView(FTypes::Rect(10, 10, 290, 210));
    viewer->addChild(inner);
    GManipulator manipulator(inner, FTypes::Point(0, 0), nullptr);
    // The pointer stays usable after addHook because the manipulator, which then owns the hook,
    // lives to the end of the test.
    auto* hook = new GStringFeedbackManipHook(new LimitedSource("-6.0 dB", 200), true);
    manipulator.addHook(hook);

    manipulator.notifyHooks(FTypes::Point(20, 30), GManipulator::kPhaseBegin, false);
    const URect first = hook->getLabelRect();
    ASSERT_FALSE(first.isEmpty());
    URect extent;
    int32_t height = 0;
    {
        CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(manipulator.getFeedbackPort(window));
        // The expected label starts 15 right of the mouse (50 + 15 = 65) and one text height plus
        // 2 below it (70 + 2 + height). It is the text extent plus 10 wide and one text height
        // tall.
        height = port->getTextExtent("-6.0 dB", extent);
    }
    // The mouse at (20, 30) of inner is (50, 70) in the window.
    EXPECT_TRUE(first.equals(FTypes::Rect(65, 72 + height, 65 + extent.right + 10, 72 + 2 * height)));
    UTransparentWindow* overlay = manipulator.getFeedbackOverlay().getOverlayWindow();
    ASSERT_NE(overlay, nullptr);
    PlatformWindow* native = overlay->getNativeWindow();
    // The value is opaque black, alpha in the top byte; a pixel of 0 further down means that
    // nothing is left drawn there.
    EXPECT_EQ(pixelAt(native, first.left, first.top), 0xFF000000u) << "the black frame";

    // A move: the first label goes before the second is drawn.
    manipulator.notifyHooks(FTypes::Point(120, 100), GManipulator::kPhaseMove, false);
    const URect second = hook->getLabelRect();
    // The mouse went from x = 20 to x = 120, so the label shifts by the same 100.
    EXPECT_EQ(second.left, first.left + 100);
    EXPECT_EQ(pixelAt(native, first.left, first.top), 0u);
    EXPECT_EQ(pixelAt(native, second.left, second.top), 0xFF000000u);

    // No text at this point: the label is erased and none is drawn.
    manipulator.notifyHooks(FTypes::Point(250, 100), GManipulator::kPhaseMove, false);
    EXPECT_TRUE(hook->getLabelRect().isEmpty());
    EXPECT_EQ(pixelAt(native, second.left, second.top), 0u);

    // Hidden around a scroll and shown again; the end erases it.
    manipulator.notifyHooks(FTypes::Point(120, 100), GManipulator::kPhaseMove, false);
    // Hiding empties the label rectangle and clears its pixels, but leaves the gesture in its move
    // phase, so the label can come back in the next call.
    manipulator.refreshTextFeedback(false, FTypes::Point(120, 100));
    EXPECT_TRUE(hook->getLabelRect().isEmpty());
    EXPECT_EQ(pixelAt(native, second.left, second.top), 0u);
    manipulator.refreshTextFeedback(true, FTypes::Point(120, 100));
    EXPECT_EQ(pixelAt(native, second.left, second.top), 0xFF000000u);
    manipulator.notifyHooks(FTypes::Point(120, 100), GManipulator::kPhaseEnd, false);
    EXPECT_TRUE(hook->getLabelRect().isEmpty());
    EXPECT_EQ(pixelAt(native, second.left, second.top), 0u);
}

// The nested views make the nearest viewer differ from the outermost one, and each view has its
// own offset, so a wrong choice of viewer or a missed conversion changes the logged numbers.
TEST_F(ManipulatorTest, TheCrossHairHookDrivesTheNearestEnclosingViewerOrTheViewItself)
{
    // viewer (20, 30) > inner (5, 6) > nested viewer (7, 8) > leaf (1, 1).
    auto* inner = new UView(FTypes::Rect(5, 6, 200, 200));
    viewer->addChild(inner);
    auto* nested = new TestViewer(FTypes::Rect(7, 8, 150, 150));
    inner->addChild(nested);
    // The point 1,2 of this view is 2,3 in the nested viewer, because the offset is 1,1. In the
    // same way 1,2 of the view inside the outer viewer becomes 6,8 with its offset 5,6.
    auto* leaf = new UView(FTypes::Rect(1, 1, 50, 50));
    nested->addChild(leaf);
    auto* lone = new UView(FTypes::Rect(0, 0, 10, 10));
    window->addChild(lone);

    struct Case
    {
        const char* name;
        UView* view;
        // Null means that neither viewer may be called, as for the view that hangs directly in the
        // window.
        TestViewer* driven;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Through window coordinates into the enclosing viewer's.
        {"inner", inner, viewer, {"showCrossHair 6,8", "moveCrossHair 6,8", "hideCrossHair"}},
        // The nearest viewer, not the outer one.
        {"leaf", leaf, nested, {"showCrossHair 2,3", "moveCrossHair 2,3", "hideCrossHair"}},
        // No enclosing viewer: the viewer itself, points as they are.
        {"viewer", viewer, viewer, {"showCrossHair 1,2", "moveCrossHair 1,2", "hideCrossHair"}},
        {"lone", lone, nullptr, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        viewer->log.clear();
        nested->log.clear();
        GManipulator manipulator(c.view, FTypes::Point(1, 2), nullptr);
        // Each case gets a new hook, so no cross-hair shown in the case before can turn the first
        // call into a move.
        manipulator.addHook(new GCrossHairCursorManipHook);
        // Four phases give three entries: begin shows, move moves, end hides, and the call with no
        // phase adds nothing.
        for (const int32_t phase :
             {GManipulator::kPhaseBegin, GManipulator::kPhaseMove, GManipulator::kPhaseEnd, GManipulator::kPhaseNone})
            manipulator.notifyHooks(FTypes::Point(1, 2), phase, false);
        const std::vector<std::string> none;
        // Both logs are compared in each case, so a call that reaches the wrong viewer is noticed
        // as well as one that is missing.
        EXPECT_EQ(viewer->log, c.driven == viewer ? c.expected : none);
        EXPECT_EQ(nested->log, c.driven == nested ? c.expected : none);
    }

    // A move before any cross-hair shows one.
    viewer->log.clear();
    GManipulator manipulator(viewer, FTypes::Point(0, 0), nullptr);
    // A new hook has shown nothing yet, so its first move has to show the cross-hair instead of
    // moving it.
    manipulator.addHook(new GCrossHairCursorManipHook);
    manipulator.notifyHooks(FTypes::Point(3, 3), GManipulator::kPhaseMove, false);
    EXPECT_EQ(viewer->log, (std::vector<std::string>{"showCrossHair 3,3"}));
}
