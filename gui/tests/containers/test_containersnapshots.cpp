// Tabbed panes, an accordion rack and an extensible view drawn into window
// pixels. The checks read plain fills only (no text).

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>

#include "gui/tests/startup/startuphookscope.h"
#include "gui/containers/uexpandview.h"
#include "gui/containers/uextensibleview.h"
#include "gui/containers/umultipane.h"
#include "gui/containers/urackview.h"
#include "gui/controls/uframe.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/containers/containertesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/views/viewhooktesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/views/udrawport.h"
#include "gui/views/uscreen.h"
#include "platform/windows/platformwindow.h"

namespace
{
// Draws container views into a window's cairo surface and compares single pixels with the fill
// colours handed to the panels. Scene owns the window, the root view and a white backdrop; its
// render draws the tree once and rgb reads the result, so a change made after render does not show
// in the pixels. The fixture supplies the fonts, language, platform and themed scheme that drawing
// needs. Each test first drives its container by clicks, values or calls and checks its state,
// then renders and samples.
constexpr uint32_t kWhite = 0xFFFFFF;
// Indexed by pane or panel number and packed as rgb() returns them. They lie further apart than
// the tolerance of near, so one panel cannot pass for another.
constexpr uint32_t kPaneColors[] = {0xD04020, 0x3366CC, 0x40A060};

// A white window background under everything.
class Backdrop : public UView
{
public:
    using UView::UView;
    bool draw(const FTypes::Rect& update) override
    {
        {
            // The inner block ends the port's life before the base class draws, so the white fill
            // is finished by then and lies beneath the children.
            UDrawPort port(this);
            port.setBrush(UBrush::UBrushNamed(UColor::kWhite));
            port.fillRect(getClientRect());
        }
        return UView::draw(update);
    }
};

UFrame* solid(const FTypes::Rect& rect, uint32_t rgb, const char* name = nullptr)
{
    UFrame* frame = new UFrame(rect, UFrame::kSolidRect, name);
    frame->setBackground(UBrush::UBrushFromColor(UColor::UColorFromRGB24(rgb)));
    return frame;
}

// Allows each of the three colour bytes to be off by up to 3: 0xD34020 still matches 0xD04020,
// 0xD44020 does not. The bytes become int before subtracting, because an unsigned difference would
// wrap.
bool near(uint32_t actual, uint32_t expected)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 3)
            return false;
    return true;
}

// One shown window with its pixels; render draws the tree and writes the
// PNG.
struct Scene
{
    Scene(int32_t width, int32_t height)
        : root(new viewtest::RecordingRoot(FTypes::Rect(0, 0, width, height))),
          native(PlatformWindow::create(PlatformWindow::kPlainClass, 0, {0, 0, width, height})),
          backdrop(new Backdrop(FTypes::Rect(0, 0, width, height)))
    {
        // Ties the root to the native window, so that drawing the root lands on the surface rgb()
        // reads.
        windows.windows[root] = native;
        // Lets the backdrop resize with the root, whose height the extensible view test changes
        // after construction.
        backdrop->setAttachment(UView::kAttachMask);
        root->addChild(backdrop);
    }
    ~Scene()
    {
        // The views go before the window they draw into. The backdrop needs no release of its own,
        // as it was added to the root.
        root->release();
        PlatformWindow::dispose(native);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void render()
    {
        // The screen is needed just while the tree is drawn, so it is made and released around
        // that one call.
        UScreen* screen = new UScreen(root, nullptr);
        root->draw(root->getClientRect());
        screen->release();
    }
    uint32_t rgb(int32_t x, int32_t y)
    {
        cairo_surface_t* surface = native->getSurface();
        // Cairo may still hold pending drawing; it must be flushed before the pixel memory is read
        // directly. Rows are stepped by the stride in bytes, which can be larger than width times
        // 4, and the mask drops the top byte. The point must lie inside the surface.
        cairo_surface_flush(surface);
        const uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }

    viewtest::FakeWindows windows;
    viewtest::RecordingRoot* root;
    PlatformWindow* native;
    Backdrop* backdrop;
};

struct SnapshotFixture : ::testing::Test
{
    // The body runs after the members are built, so the measuring device is acquired last and
    // released first.
    SnapshotFixture() { startuptables::acquireMeasuringDevice(); }
    ~SnapshotFixture() override { startuptables::releaseMeasuringDevice(); }

    FixtureFonts fonts;
    FixedLanguage language{ULanguageInfo::kEnglish};
    viewtest::FakePlatform platform;
    // Themed, so colours and fonts are set up as well; it comes after the fixture fonts so that
    // those are in place by then.
    containertest::SchemeScope scheme{true};
};
}  // namespace

TEST_F(SnapshotFixture, TabbedPanesSwitchedByClickAndByValue)
{
    Scene scene(320, 200);
    UMultiPane* multi = new UMultiPane(FTypes::Rect(10, 10, 310, 190), UMultiPane::kTabsTop);
    scene.backdrop->addChild(multi);
    const char* names[] = {"Sound", "Effects", "Options"};
    for (int32_t i = 0; i < 3; ++i)
        multi->addChild(solid(FTypes::Rect(10, 10, 110, 60), kPaneColors[i], names[i]));
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 2));
    // Makes a change reach the multi-pane within the call, so the checks right after it see the
    // new pane.
    value->setSyncNotify(true);
    multi->setValue(value.get());

    URect tab;
    multi->getTabRect(1, tab);
    // Covers the direction from click to value: two pixels inside tab 1 must set the value to 1.
    // The next step goes the other way, from value to shown pane.
    ASSERT_TRUE(multi->onFrameMouseDown(FTypes::Point(tab.left + 2, tab.top + 2)));
    EXPECT_EQ(value->getValue(), 1);
    value->setValueAndNotify(2);
    EXPECT_EQ(multi->getFirstChild(), multi->getPane(2));
    scene.render();

    // The shown pane's fill inside the content area, the pane frame beside
    // it, and white outside the multi-pane.
    FTypes::Point inside(30, 30);
    multi->getFirstChild()->localToWindow(inside);
    EXPECT_PRED2(near, scene.rgb(inside.x, inside.y), kPaneColors[2]);
    // The panes are 100 by 50, so this point in the 300 by 180 multi-pane falls beside the
    // coloured fill.
    FTypes::Point frameArea(200, 120);
    multi->localToWindow(frameArea);
    EXPECT_FALSE(near(scene.rgb(frameArea.x, frameArea.y), kWhite));
    EXPECT_PRED2(near, scene.rgb(3, 3), kWhite);
    // The front tab is lighter than the others, and painted (not white).
    URect front;
    URect back;
    multi->getTabRect(2, front);
    multi->getTabRect(1, back);
    FTypes::Point frontPoint(front.left + 4, front.top + 3);
    FTypes::Point backPoint(back.left + 4, back.top + 3);
    // Tab rectangles are in frame coordinates, as onFrameMouseDown takes them, hence frameToWindow
    // here and localToWindow for the points above.
    multi->frameToWindow(frontPoint);
    multi->frameToWindow(backPoint);
    EXPECT_GT(scene.rgb(frontPoint.x, frontPoint.y) & 0xFF, scene.rgb(backPoint.x, backPoint.y) & 0xFF);
    EXPECT_FALSE(near(scene.rgb(frontPoint.x, frontPoint.y), kWhite));
}

TEST_F(SnapshotFixture, AccordionRackOpensOnePanelAtATime)
{
    Scene scene(200, 260);
    URackView* rack = new URackView(FTypes::Rect(10, 10, 190, 250));
    scene.backdrop->addChild(rack);
    const char* titles[] = {"Reverb", "Chorus", "Delay"};
    for (int32_t i = 0; i < 3; ++i)
    {
        UExpandView* panel = new UExpandView(FTypes::Rect(0, 0, 180, 20), UExpandView::kTitle, titles[i]);
        panel->setExpansionView(solid(FTypes::Rect(0, 0, 180, 60), kPaneColors[i]));
        rack->addChild(panel);
    }
    rack->openNext();
    // The first call opens panel 0; this one opens panel 1 and must close panel 0 again.
    rack->openNext();
    EXPECT_EQ(rack->getFirstOpen(), 1);
    EXPECT_FALSE(rack->getPanel(0)->isExpanded());
    scene.render();

    // Titles of 20 pixels: the open second panel's body starts at 40.
    EXPECT_PRED2(near, scene.rgb(10 + 90, 10 + 40 + 30), kPaneColors[1]);
    // Inside the rack the open body covers 40 to 100 and the third title 100 to 120, so 40 + 60 +
    // 25 = 125 is below everything and shows the backdrop.
    EXPECT_PRED2(near, scene.rgb(10 + 90, 10 + 40 + 60 + 25), kWhite);
}

TEST_F(SnapshotFixture, ExtensibleViewGrowsItsWindow)
{
    UIWizard wizard;
    wizard.loadDescriptionText(
        containertest::skinWith("<template name=\"more\" size=\"0,0,100,40\"><view size=\"0,0,100,40\"/></template>")
            .c_str());
    // Declared before the scene, so the controller outlives the view that is given a pointer to
    // it.
    containertest::RecordingController controller;
    Scene scene(200, 200);
    // The root shrinks to 120 while the native window keeps its 200 rows, leaving pixels for the
    // growth to come.
    scene.root->setRect(FTypes::Rect(0, 0, 200, 120), false);
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    value->setSyncNotify(true);
    UExtensibleView* view = new UExtensibleView(FTypes::Rect(10, 10, 190, 110), value.get(),
                                                UExtensibleView::kBottom | UExtensibleView::kResize,
                                                solid(FTypes::Rect(), kPaneColors[1]), &controller, "more");
    scene.backdrop->addChild(view);
    value->setValueAndNotify(1);
    // The "more" template is 40 high: the root grows from 120 to 160 and the view from 100 to 140.
    EXPECT_EQ(scene.root->getHeight(), 160);
    EXPECT_EQ(view->getHeight(), 140);
    scene.render();

    // The base covers 10 to 110 in the window and the extension 110 to 150, so 60 samples the
    // first and 130 the second.
    EXPECT_PRED2(near, scene.rgb(100, 60), kPaneColors[1]);
    // The base keeps its height; the extension below it draws nothing.
    EXPECT_PRED2(near, scene.rgb(100, 130), kWhite);
}
