// The instrument's Carbon view: it finds the editor through the private
// property, sizes the host's pane to it, embeds the editor's view, counts
// the shared idle timer per open view and closes the editor when it goes.

#include <gtest/gtest.h>

#include "gui/events/ucarboneventhandler.h"
#include "platform/audiounit/aucarbonviewbase.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "plugin/tests/adaptor/testplugin.h"
#include "plugin/view/cauview.h"
#include "plugin/view/pluginguieditor.h"

namespace
{

// An editor of 640 x 480 whose native view is a control made by open.
class TestEditor : public PluginGUIEditor
{
public:
    using PluginGUIEditor::PluginGUIEditor;
    // Covers an editor destroyed while open. After close, or without an open, root is null.
    ~TestEditor() override { PlatformControl::dispose(root); }

    int32_t getRect(ERect** out) override
    {
        *out = &rect;
        // The caller gets a pointer to the editor's own rectangle, valid only as long as the
        // editor lives.
        return 1;
    }
    int32_t open(PlatformWindow* window) override
    {
        PluginGUIEditor::open(window);
        ++opens;
        root = PlatformControl::create(window, {0, 0, rect.right, rect.bottom});
        return 1;
    }
    void close() override
    {
        ++closes;
        PlatformControl::dispose(root);
        // Cleared so that the destructor does not dispose of the same control again.
        root = nullptr;
        PluginGUIEditor::close();
    }
    void update() override { ++updates; }
    ControlRef getNativeView() override { return root; }

    // The order is top, left, bottom, right, so the height 480 stands before the width 640.
    ERect rect{0, 0, 480, 640};
    ControlRef root = nullptr;
    int32_t opens = 0;
    int32_t closes = 0;
    int32_t updates = 0;
};

class CAUViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PlatformClock::setManualTicks(600);
        ComponentDescription description;
        description.componentType = kAudioUnitCarbonViewComponentType;
        description.componentSubType = kCPlugInViewSubType;
        description.componentManufacturer = kCPlugInViewManufacturer;
        viewComponent = RegisterComponent(description, "view", &ComponentEntryPoint<CAUView>);
        hostPane = PlatformControl::create(nullptr, {0, 0, 1000, 1000});
    }
    void TearDown() override
    {
        PlatformControl::dispose(hostPane);
        UnregisterComponent(viewComponent);
        // The handler is shared and outlives the fixture, so nothing a test installed may stay in
        // it.
        handler->removeAllHandlers();
    }

    // Opens a view on the test unit and asks it to build its interface.
    OSStatus openView(ComponentInstance& view, float x = 0, float y = 0)
    {
        // An EXPECT, because an ASSERT can only be used in a function that returns void.
        EXPECT_EQ(OpenAComponent(viewComponent, &view), noErr);
        const Float32Point location{x, y};
        // Differs from the editor's 640 x 480 on purpose: a pane of the editor's size cannot have
        // got it from this request.
        const Float32Point size{400, 300};
        ControlRef pane = nullptr;
        return AudioUnitCarbonViewCreate(view, unit.unit(), nullptr, hostPane, &location, &size, &pane);
    }
    // The cast relies on the instance storage holding the CAUView, which is true for instances of
    // the component registered in SetUp.
    CAUView* viewObject(ComponentInstance view) { return static_cast<CAUView*>(GetComponentInstanceStorage(view)); }

    PlatformClock::ManualScope clock;
    UCarbonEventHandler* handler = UCarbonEventHandler::get();
    Component viewComponent = nullptr;
    ControlRef hostPane = nullptr;
    plugintest::TestUnit unit;
};

}  // namespace

TEST_F(CAUViewTest, WithoutAnEditorTheViewAnswersMinusOneAndLeavesTheIdleTimer)
{
    // The count starts at 1. A failed open that kept its own use would leave 2, and a release
    // without a matching retain would leave 0.
    handler->retainIdleTimer();  // another client of the timer
    ComponentInstance view = nullptr;
    EXPECT_EQ(openView(view), -1);
    EXPECT_EQ(handler->getIdleTimerUseCount(), 1);
    EXPECT_TRUE(hostPane->getEmbedded().empty());  // the failed pane went again
    EXPECT_EQ(viewObject(view)->getEditor(), nullptr);
    // The failed open still leaves a component instance, which has to be closed. The count is
    // checked again afterwards because closing must not release a use that was never taken.
    CloseComponent(view);
    EXPECT_EQ(handler->getIdleTimerUseCount(), 1);
    handler->releaseIdleTimer();
}

TEST_F(CAUViewTest, SizesThePaneToTheEditorAndEmbedsItsView)
{
    // The editor lives on the stack and the plug-in only gets its address, so the test takes it
    // out again with setEditor(nullptr) before the end.
    TestEditor editor(&unit.plugin());
    unit.plugin().setEditor(&editor);
    ComponentInstance view = nullptr;
    ASSERT_EQ(openView(view, 12, 34), noErr);
    CAUView* object = viewObject(view);
    ASSERT_EQ(hostPane->getEmbedded().size(), 1u);
    const ControlRef pane = hostPane->getEmbedded()[0];
    EXPECT_EQ(pane, object->GetCarbonPane());
    // The position comes from the host and the size from the editor: right is 652 and bottom 514.
    // The requested 400 x 300 would have given 412 and 334.
    EXPECT_EQ(pane->getBounds(), (PlatformRect{12, 34, 12 + 640, 34 + 480}));
    ASSERT_EQ(pane->getEmbedded().size(), 1u);
    EXPECT_EQ(pane->getEmbedded()[0], editor.root);
    // open made this control at 0, 0, so the view has moved it to the pane's corner.
    EXPECT_EQ(editor.root->getBounds(), (PlatformRect{12, 34, 12 + 640, 34 + 480}));
    EXPECT_EQ(object->getEditor(), &editor);
    EXPECT_EQ(editor.getHostView(), object);
    EXPECT_EQ(editor.opens, 1);

    // Closing the view closes the editor and detaches it but does not destroy it, so its counters
    // can still be read.
    CloseComponent(view);
    EXPECT_EQ(editor.closes, 1);
    EXPECT_EQ(editor.getHostView(), nullptr);
    EXPECT_TRUE(hostPane->getEmbedded().empty());
    unit.plugin().setEditor(nullptr);
}

TEST_F(CAUViewTest, OpenViewsShareOneIdleTimer)
{
    TestEditor editor(&unit.plugin());
    unit.plugin().setEditor(&editor);
    // Other timers may exist already, so the test compares with this count and not with fixed
    // numbers.
    const int32_t timersBefore = PlatformEventLoop::countTimers();
    ComponentInstance first = nullptr;
    ComponentInstance second = nullptr;
    ASSERT_EQ(openView(first), noErr);
    ASSERT_EQ(openView(second), noErr);
    EXPECT_EQ(PlatformEventLoop::countTimers(), timersBefore + 1);
    EXPECT_EQ(handler->getIdleTimerUseCount(), 2);
    // The use count falls from 2 to 1, which keeps the timer; only the second close takes it to 0
    // and removes it.
    CloseComponent(first);
    EXPECT_TRUE(handler->isIdleTimerInstalled());
    CloseComponent(second);
    EXPECT_FALSE(handler->isIdleTimerInstalled());
    EXPECT_EQ(PlatformEventLoop::countTimers(), timersBefore);
    unit.plugin().setEditor(nullptr);
}

TEST(PluginGUIEditor, APostedUpdateRunsOnceOnTheNextIdle)
{
    TestEditor editor(nullptr);
    editor.idle();
    EXPECT_EQ(editor.updates, 0);
    // Two posts before an idle merge into one update, and that idle uses up the request, so the
    // next one finds nothing to do.
    editor.postUpdate();
    editor.postUpdate();
    editor.idle();
    editor.idle();
    EXPECT_EQ(editor.updates, 1);

    PluginGUIEditor plain(nullptr);
    // Any address that is not null will do: it is not dereferenced, and the null afterwards shows
    // that getRect writes the pointer even when it answers 0.
    ERect* rect = reinterpret_cast<ERect*>(&plain);
    EXPECT_EQ(plain.getRect(&rect), 0);
    EXPECT_EQ(rect, nullptr);
    EXPECT_EQ(plain.onWheel(3.0f), 0);
    EXPECT_EQ(plain.getNativeView(), nullptr);
}
