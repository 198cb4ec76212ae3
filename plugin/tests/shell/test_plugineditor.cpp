// The plug-in editor in a fake host window: the wheel's target search and
// distance, the idle throttle, key routing with the host's modifier bits,
// host drawing, the editor rectangle, recorded mouse buttons, and the
// plug-in list of the application.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/plugviews/uchildwindow.h"
#include "gui/tests/plugviews/plugviewtesthelpers.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminput.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/shell/vstpluginapplication.h"
#include "plugin/shell/vstplugineditor.h"
#include "plugin/tests/adaptor/testplugin.h"

namespace
{

// Records the wheel and keys it gets; answers "WantsWheel" as told.
class RecordingView : public UView
{
public:
    // A wantsWheel of -1 refuses the wheel and 0 accepts it, as the two views in TestEditor show.
    RecordingView(const FTypes::Rect& frame, int32_t wantsWheel) : UView(frame), wantsWheel(wantsWheel) {}
    // The wheel takes two messages: "WantsWheel" asks whether the view will have it, and "Wheel"
    // then delivers a whole-number distance. Other messages are answered with 0.
    int32_t handleMessage(FMessage* message) override
    {
        if (std::strcmp(message->getName(), "WantsWheel") == 0)
            return wantsWheel;
        if (std::strcmp(message->getName(), "Wheel") == 0)
        {
            distances.push_back(message->getInt("Distance"));
            return 1;
        }
        return 0;
    }
    bool onKeyDown(const UKeyCode& key) override
    {
        modifiers.push_back(key.modifiers);
        return true;
    }
    // Counts the call and still lets the base class draw and give the answer.
    bool draw(const FTypes::Rect& update) override
    {
        draws++;
        return UView::draw(update);
    }
    int32_t wantsWheel;
    std::vector<int64_t> distances;
    std::vector<uint8_t> modifiers;
    int32_t draws = 0;
};

// Counts the controller's idle passes.
class IdleCounter : public CmObject
{
public:
    // Returns 0 even for "Idle", so the counter only watches the pass.
    int32_t handleMessage(FMessage* message) override
    {
        if (std::strcmp(message->getName(), "Idle") == 0)
            passes++;
        return 0;
    }
    int32_t passes = 0;
};

// An editor of 640 x 480 whose window holds a view refusing the wheel over
// one that takes it, both covering (0, 0, 200, 200).
class TestEditor : public VSTPluginEditor
{
public:
    using VSTPluginEditor::getRect;
    using VSTPluginEditor::open;
    using VSTPluginEditor::VSTPluginEditor;
    // Deliberately larger than the 400 x 300 window made in open(), so the rectangle test can tell
    // which of the two sizes was reported.
    void getRect(FTypes::Rect& rect) override { rect = FTypes::Rect(0, 0, 640, 480); }
    // Both views get the same rectangle, so a pointer over one is over the other, and only their
    // answers to "WantsWheel" decide which gets the wheel.
    bool open(void* window) override
    {
        auto* view = new UChildWindow(static_cast<PlatformWindow*>(window), {0, 0, 400, 300}, 0, "editor");
        refuser = new RecordingView({0, 0, 200, 200}, -1);
        taker = new RecordingView({0, 0, 200, 200}, 0);
        view->addChild(refuser);
        view->addChild(taker);
        setWindowView(view, window);
        return true;
    }
    RecordingView* refuser = nullptr;
    RecordingView* taker = nullptr;
};

class PluginEditorTest : public plugviewtest::HostWindowTest
{
protected:
    // The clock stands still at a fixed value, so the idle test alone decides how much time passes
    // between two calls.
    void SetUp() override
    {
        HostWindowTest::SetUp();
        PlatformClock::setManual(true);
        PlatformClock::setManualNanos(5000000000ull);
        host = makeHost(true);
    }
    void TearDown() override
    {
        // The host drawing flag is static and the "Live" case leaves it set, so it is cleared here
        // for the cases that follow.
        VSTPluginEditor::setHostDrawing(false);
        PlatformInput::set({});
        PlatformClock::setManual(false);
        HostWindowTest::TearDown();
    }
    // Opens through the host's face, as the view component does.
    void openEditor(TestEditor& editor) { ASSERT_EQ(static_cast<PluginGUIEditor&>(editor).open(host), 1); }

    PlatformWindow* host = nullptr;
    CPlugIn plugin{nullptr, 1, 0};
};

TEST_F(PluginEditorTest, TheWheelPassesOverARefusingViewAndSendsTheDistanceTruncatedTowardZero)
{
    TestEditor editor(&plugin);
    EXPECT_EQ(static_cast<PluginGUIEditor&>(editor).onWheel(1.0f), 0) << "no window yet";
    openEditor(editor);
    // The host's content starts at (100, 100): the pointer is over both views.
    PlatformInputState input;
    input.x = 150;
    input.y = 150;
    PlatformInput::set(input);
    // Truncation goes toward zero on both sides: 2.7 gives 2 and -2.7 gives -2, where rounding
    // down would give -3. A distance of -0.5 becomes 0 and is still delivered and answered with 1.
    const struct
    {
        float distance;
        int64_t sent;
    } cases[] = {{2.7f, 2}, {-0.5f, 0}, {-2.7f, -2}, {3.0f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<PluginGUIEditor&>(editor).onWheel(c.distance), 1) << c.distance;
    std::vector<int64_t> expected;
    for (const auto& c : cases)
        expected.push_back(c.sent);
    EXPECT_EQ(editor.taker->distances, expected);
    EXPECT_TRUE(editor.refuser->distances.empty());

    // 450 is 350 inside the window, which is 400 wide, but the views end at 200.
    input.x = 450;  // over the window but no view: the window does not take it
    PlatformInput::set(input);
    EXPECT_EQ(static_cast<PluginGUIEditor&>(editor).onWheel(1.0f), 0);
    editor.close();
}

TEST_F(PluginEditorTest, IdleRunsTheControllersPassOnceWithinAMillisecondAndRestoresDeferredDrawing)
{
    TestEditor editor(&plugin);
    openEditor(editor);
    // Deferral is switched off first, so the later check shows that idle() puts back the state it
    // found instead of leaving drawing deferred.
    editor.getWindowView()->setDeferDrawing(false);
    IdleCounter counter;
    controller->addIdleReceiver(&counter);
    editor.idle();
    // Half a millisecond later the second call must not run another pass, so the count stays at 1.
    // The further 20 milliseconds below are enough for a second pass.
    PlatformClock::setManualNanos(PlatformClock::manualNanos() + 500000ull);
    editor.idle();
    EXPECT_EQ(counter.passes, 1);
    EXPECT_FALSE(editor.getWindowView()->isDrawingDeferred());
    PlatformClock::setManualNanos(PlatformClock::manualNanos() + 20000000ull);
    editor.idle();
    EXPECT_EQ(counter.passes, 2);
    // The counter is a local, so the controller must let go of it before the test ends.
    controller->removeIdleReceiver(&counter);
    editor.close();
}

TEST_F(PluginEditorTest, KeysReachTheToolkitWithCommandAndControlExchanged)
{
    TestEditor editor(&plugin);
    openEditor(editor);
    // The view has to accept the focus before it is given it; the keys below go to the focus view.
    editor.taker->setWantsFocus(true);
    controller->setFocusView(editor.taker);
    // The bits 0x04 and 0x08 change places. With both set, 0x0C looks the same after the exchange,
    // and the lower bits in 0x03 pass unchanged.
    const struct
    {
        uint8_t host;
        uint8_t toolkit;
    } cases[] = {{0x04, 0x08}, {0x08, 0x04}, {0x0C, 0x0C}, {0x03, 0x03}};
    std::vector<uint8_t> expected;
    for (const auto& c : cases)
    {
        EXPECT_TRUE(editor.keyDown({'a', 0, c.host}));
        expected.push_back(c.toolkit);
    }
    EXPECT_EQ(editor.taker->modifiers, expected);
    editor.close();
}

TEST_F(PluginEditorTest, DrawRectDrawsUnlessTheHostIsExactlyLive)
{
    // The product name must match in full: "Live 8" merely begins with "Live" and is drawn as
    // usual, while "Live" itself gets no drawing from drawRect() and turns the host drawing flag
    // on.
    const struct
    {
        const char* product;
        bool draws;
    } cases[] = {{"Live 8", true}, {"Live", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.product);
        plugintest::ScopedHostApplication hostApplication({c.product, "1.0", 1});
        TestEditor editor(&plugin);
        openEditor(editor);
        // Opening may already have drawn the view, so the count restarts here and covers
        // drawRect() alone.
        editor.taker->draws = 0;
        const ERect area{0, 0, 100, 100};
        editor.drawRect(&area);
        EXPECT_EQ(editor.taker->draws > 0, c.draws);
        EXPECT_EQ(VSTPluginEditor::isHostDrawing(), !c.draws);
        editor.close();
    }
}

TEST_F(PluginEditorTest, GetRectFillsTheSixteenBitRecordFromTheShellsRectangle)
{
    TestEditor editor(&plugin);
    ERect* rect = nullptr;
    // The caller passes a null pointer and gets back the address of a filled record. This works
    // before the editor is opened, and the width of 640 ends up in right, the height of 480 in
    // bottom.
    EXPECT_EQ(static_cast<PluginGUIEditor&>(editor).getRect(&rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 480);
    EXPECT_EQ(rect->right, 640);
}

TEST_F(PluginEditorTest, MouseDownRecordsTheButtonsWithAControlClickAsTheSecondaryButton)
{
    TestEditor editor(&plugin);
    openEditor(editor);
    // Button 1 with control is recorded as 4, the same value as a plain secondary button. With 5
    // the secondary bit is already there, and control changes nothing.
    const struct
    {
        uint32_t buttons;
        int32_t modifiers;
        uint16_t recorded;
    } cases[] = {{1, 0, 1}, {1, UKeyCode::kControl, 4}, {4, 0, 4}, {2, 0, 2}, {5, UKeyCode::kControl, 5}};
    for (const auto& c : cases)
    {
        PlatformInputState input;
        input.buttons = c.buttons;
        PlatformInput::set(input);
        // The control state comes from the controller here, not from the input record, and is set
        // back to 0 after the loop.
        controller->setKeyModifiers(c.modifiers);
        editor.mouseDown(10, 10);
        EXPECT_EQ(UCarbonEventHandler::get()->getEventMouseButtons(), c.recorded) << c.buttons << " " << c.modifiers;
    }
    controller->setKeyModifiers(0);
    editor.close();
}

TEST_F(PluginEditorTest, ACloneSharesTheWindowAndLeavesClosingItToTheOriginal)
{
    TestEditor editor(&plugin);
    openEditor(editor);
    {
        // adopt() takes over the reference that clone() returns, so the copy ends with this block.
        // The window must still be there afterwards, with its views attached, and only the
        // original's close() may clear it.
        CmRef<UPluginEditor> copy = CmRef<UPluginEditor>::adopt(static_cast<UPluginEditor*>(editor.clone()));
        EXPECT_EQ(copy->getWindowView(), editor.getWindowView());
    }
    ASSERT_NE(editor.getWindowView(), nullptr);
    EXPECT_EQ(editor.taker->getWindow(), editor.getWindowView()) << "the clone's end left the window open";
    editor.close();
    EXPECT_EQ(editor.getWindowView(), nullptr);
}

// Runs without the fixture, so it sets up its own screen. The list goes from first, second, first
// to second, first: one removal takes out one entry, and a plug-in that was never added answers
// false and changes nothing.
TEST(VSTPluginApplicationList, RemovingAPlugInRegisteredTwiceRemovesTheFirstEntryOnly)
{
    CPlugIn first(nullptr, 1, 0);
    CPlugIn second(nullptr, 1, 0);
    CPlugIn stranger(nullptr, 1, 0);
    PlatformScreens::Scope screens;
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    // Noted before the application exists, because its end closes the pool even though start() is
    // never called.
    const bool poolWasOpen = !FDefaultPool::get()->isClosed();
    auto* application = new VSTPluginApplication("Orvelune");
    application->addPlugIn(&first);
    application->addPlugIn(&second);
    application->addPlugIn(&first);
    EXPECT_TRUE(application->removePlugIn(&first));
    EXPECT_EQ(application->getPlugIns(), (std::vector<CPlugIn*>{&second, &first}));
    EXPECT_FALSE(application->removePlugIn(&stranger));
    application->release();
    // The application's end closed the settings pool, started or not.
    if (poolWasOpen)
        FDefaultPool::get()->reopen();
}

}  // namespace
