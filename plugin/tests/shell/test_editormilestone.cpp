// The plug-in editor end to end: the plug-in application started as the
// bundle starts it, the skin loaded once, a test instrument's editor opened
// through the Carbon view component in a headless host window, a classic
// view drawing through its context, and idle, keys and the wheel arriving
// through the host's calls.

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <vector>

#include "base/object/cmcast.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/plugviews/uchildwindow.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "io/settings/defaults/applicationname.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/audiounit/aucarbonviewbase.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"
#include "platform/files/platformfolders.h"
#include "platform/graphics/platformpixels.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cframe.h"
#include "plugin/shell/vstpluginapplication.h"
#include "plugin/shell/vstplugineditor.h"
#include "plugin/tests/adaptor/testplugin.h"
#include "plugin/view/cauview.h"

namespace
{

// A classic meter: a dark body with a green bar, drawn through its
// context; it records keys and wheel distances.
class Meter : public CView
{
public:
    using CView::CView;
    // The bar is inset by 10 at the left, top and bottom and is as wide as the level. With the
    // bounds (40, 90, 280, 150) and a level of 100 it covers x 50 to 150 and y 100 to 140. The
    // outline comes after the fills, which would otherwise paint over it.
    void drawWithContext(CDrawContext* context) override
    {
        draws++;
        context->setFillColor({40, 40, 48, 255});
        context->fillRect(rect);
        context->setFillColor(colorGreen);
        context->fillRect(CRect(rect.left + 10, rect.top + 10, rect.left + 10 + level, rect.bottom - 10));
        context->setFrameColor(colorWhite);
        context->frameRect(rect);
        CView::drawWithContext(context);
    }
    // Only the modifier byte is kept, because the test checks how the host's control bit arrives.
    // With the answer 1 the test expects keyDown() to answer true.
    int32_t handleKey(const CKeyCode& key) override
    {
        keys.push_back(key.modifier);
        return 1;
    }
    bool handleWheel(CDrawContext*, const UPoint&, float distance) override
    {
        wheels.push_back(distance);
        // The distance loses its fraction before the multiplication, so 2.0 widens the bar by 20,
        // from 100 to 120. Marking the view dirty leaves the drawing itself to a later pass, which
        // the test waits for.
        level += int32_t(distance) * 10;
        markDirty(true);
        return true;
    }
    int32_t draws = 0;
    int32_t level = 100;
    std::vector<uint8_t> keys;
    std::vector<float> wheels;
};

// The test instrument's editor: the skin template "editor" in a child
// window of the host's window, with the meter put into the template's
// classic frame.
class InstrumentEditor : public VSTPluginEditor
{
public:
    using VSTPluginEditor::getRect;
    using VSTPluginEditor::open;
    using VSTPluginEditor::VSTPluginEditor;
    void getRect(FTypes::Rect& rect) override { rect = FTypes::Rect(0, 0, 320, 200); }
    // The template's views must exist before the search for the frame, and the meter is attached
    // before setWindowView() takes the window. The answer is false when no direct child of the
    // window is a CFrame.
    bool open(void* window) override
    {
        auto* view = new UChildWindow(static_cast<PlatformWindow*>(window), {0, 0, 320, 200}, 0, "editor");
        UIWizard::getInstance()->createViewByName("editor", nullptr, view);
        // The loop runs to the end, so the last matching child wins; deeper levels are not
        // searched.
        for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
            if (auto* found = cmCast<CFrame>(child))
                frame = found;
        if (frame)
        {
            meter = new Meter(CRect(40, 90, 280, 150));
            frame->addChild(meter);
        }
        setWindowView(view, window);
        return frame != nullptr;
    }
    // Both stay null until open() has found a frame, so the test can tell from them that the
    // component really opened the editor.
    CFrame* frame = nullptr;
    Meter* meter = nullptr;
};

class EditorMilestoneTest : public skinload::SkinLoadTest
{
protected:
    // The base class goes first because the scratch folder is used below. The state of the
    // settings pool is noted before the case runs, since the application's end closes the pool and
    // TearDown() must know whether to reopen it.
    void SetUp() override
    {
        SkinLoadTest::SetUp();
        poolWasOpen = !FDefaultPool::get()->isClosed();
        PlatformEventLoop::reset();
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        std::filesystem::create_directories(scratch.at("prefs"));
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("prefs").c_str());
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        previousName = getApplicationName();
        setApplicationName("OrveluneTests");
        ComponentDescription description;
        description.componentType = kAudioUnitCarbonViewComponentType;
        description.componentSubType = kCPlugInViewSubType;
        description.componentManufacturer = kCPlugInViewManufacturer;
        // The test opens its view from this handle, by the same three codes a host would look for,
        // and TearDown() needs it to unregister.
        viewComponent = RegisterComponent(description, "view", &ComponentEntryPoint<CAUView>);
    }
    void TearDown() override
    {
        UnregisterComponent(viewComponent);
        setApplicationName(previousName.c_str());
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
        PlatformInput::set({});
        PlatformEventLoop::reset();
        // The application's shut-down closed the settings pool.
        if (poolWasOpen)
            FDefaultPool::get()->reopen();
        SkinLoadTest::TearDown();
    }

    // As members, these two exist before SetUp() runs and end after TearDown(), so the manual
    // clock covers the whole case.
    PlatformScreens::Scope screens;
    PlatformClock::ManualScope clock{1000000000ull};
    std::string previousName;
    Component viewComponent = nullptr;
    bool poolWasOpen = true;
};

TEST_F(EditorMilestoneTest, TheInstrumentsEditorOpensThroughTheViewComponentAndTakesIdleKeysAndWheel)
{
    auto* application = new VSTPluginApplication("Orvelune");
    ASSERT_TRUE(application->start());
    FNPath skin = nativeFile(std::string(ORV_SOURCE_DIR) + "/plugin/tests/data/skins/editor/skin.xml");
    // open() builds its window from the skin's "editor" template, so the skin has to be loaded
    // before the component opens the editor.
    ASSERT_TRUE(loadSkinOnce(&skin)) << UIWizard::getInstance()->getErrorText();
    {
        // The inner block ends the unit and the editor before the application is released.
        plugintest::TestUnit unit;
        application->addPlugIn(&unit.plugin());
        InstrumentEditor editor(&unit.plugin());
        unit.plugin().setEditor(&editor);

        PlatformWindow* host = PlatformWindow::create(PlatformWindow::kDocumentClass,
                                                      PlatformWindow::kCompositingAttribute, {100, 100, 420, 300});
        host->setVisible(true);
        ControlRef hostPane = PlatformControl::create(host, {0, 0, 320, 200});
        ComponentInstance view = nullptr;
        ASSERT_EQ(OpenAComponent(viewComponent, &view), noErr);
        const Float32Point location{0, 0};
        const Float32Point size{320, 200};
        ControlRef pane = nullptr;
        // The test never calls open() itself: the component has to find the editor through the
        // plug-in and open it, which is what sets the meter checked next.
        ASSERT_EQ(AudioUnitCarbonViewCreate(view, unit.unit(), host, hostPane, &location, &size, &pane), noErr);
        ASSERT_NE(editor.meter, nullptr) << "the template has its classic frame";
        EXPECT_EQ(editor.frame->getAttachedViews(), std::vector<CView*>{editor.meter});

        // Keys: the host's control bit arrives as the classic control bit.
        editor.meter->setWantsFocus(true);
        UController::get()->setFocusView(editor.meter);
        EXPECT_TRUE(editor.keyDown({'k', 0, CKeyCode::kControl}));
        EXPECT_EQ(editor.meter->keys, std::vector<uint8_t>{CKeyCode::kControl});

        // The wheel over the meter, through the host's call.
        PlatformInputState input;
        // The pointer is given in screen coordinates. The window starts at (100, 100), so (250,
        // 220) is (150, 120) inside it, within the meter's (40, 90, 280, 150).
        input.x = 100 + 150;
        input.y = 100 + 120;
        PlatformInput::set(input);
        // 2.6 must arrive as 2.0: the fraction is dropped, not rounded up to 3.
        EXPECT_EQ(static_cast<PluginGUIEditor&>(editor).onWheel(2.6f), 1);
        EXPECT_EQ(editor.meter->wheels, std::vector<float>{2.0f});
        EXPECT_TRUE(editor.meter->isDirty());

        // Idle as the host pumps the loop: the frame's idle pass redraws the
        // dirty meter.
        const int32_t drawsBefore = editor.meter->draws;
        // Five steps of 0.05 advance the clock by a quarter of a second, with an idle call and a
        // pump of the loop in each.
        for (int i = 0; i < 5; i++)
        {
            PlatformEventLoop::advanceClock(0.05);
            editor.idle();
            PlatformEventLoop::pump();
        }
        static_cast<PluginGUIEditor&>(editor).idle();
        editor.drawRect(nullptr);
        EXPECT_GT(editor.meter->draws, drawsBefore);
        EXPECT_FALSE(editor.meter->isDirty());

        cairo_surface_t* surface = host->getSurface();
        // Cairo may hold back drawing, so the surface is flushed before its pixels are read
        // directly from memory.
        cairo_surface_flush(surface);
        // Rows are a stride apart in bytes, which can be more than the visible width. The pixel
        // (60, 120) lies inside the bar, which now covers x 50 to 170 and y 100 to 140.
        const uint8_t* row = cairo_image_surface_get_data(surface) + 120 * cairo_image_surface_get_stride(surface);
        const uint32_t bar = PlatformPixels::read(row, 60);
        // The dark body has a green value of 40 and fails this check; the white outline would fail
        // the red one below.
        EXPECT_GT(PlatformPixels::greenOf(bar), 200) << "the meter's bar shows in the pane";
        EXPECT_LT(PlatformPixels::redOf(bar), 50);

        // The view is closed while its editor and plug-in still exist. The plug-in then forgets
        // the editor, which is a local about to end, and the pane goes before the window that
        // holds it.
        CloseComponent(view);
        unit.plugin().setEditor(nullptr);
        application->removePlugIn(&unit.plugin());
        PlatformControl::dispose(hostPane);
        PlatformWindow::dispose(host);
    }
    application->release();
}

}  // namespace
