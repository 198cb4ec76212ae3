// The classic view adapters in a fake host window: drawing in the parent's
// coordinates, keys with the classic modifier bits, presses tested against
// the adapter rectangle, file drops, the wheel message, control values, the
// mouse-button word and the frame's idle pass.

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/text/cmstring.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/plugviews/uchildwindow.h"
#include "gui/tests/plugviews/plugviewtesthelpers.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "io/paths/fnpath.h"
#include "platform/events/platforminput.h"
#include "platform/graphics/platformpixels.h"
#include "plugin/adapters/ccontrol.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cframe.h"
#include "plugin/adapters/cviewhelpers.h"

namespace
{

// Records what the classic operations receive.
class ProbeView : public CView
{
public:
    using CView::CView;
    // Keeps only the modifier byte, which is what the key test compares, and answers whatever the
    // test has put into keyAnswer.
    int32_t handleKey(const CKeyCode& key) override
    {
        keys.push_back(key.modifier);
        return keyAnswer;
    }
    // Besides recording the point, checks that the context handed to a press starts with the
    // default font.
    void handleMouseDown(CDrawContext* context, UPoint& where) override
    {
        EXPECT_EQ(context->getFontId(), CDrawContext::kDefaultFontId);
        presses.push_back({where.x, where.y});
    }
    // Records the names before answering, so a refused drop also shows up in dropped.
    bool handleFileDrop(const char* const* names, int32_t count, int32_t, const UPoint&) override
    {
        for (int32_t i = 0; i < count; i++)
            dropped.emplace_back(names[i]);
        return acceptDrop;
    }
    bool handleWheel(CDrawContext*, const UPoint&, float distance) override
    {
        wheels.push_back(distance);
        return true;
    }
    std::vector<uint8_t> keys;
    int32_t keyAnswer = 0;
    bool acceptDrop = true;
    std::vector<FTypes::Point> presses;
    std::vector<std::string> dropped;
    std::vector<float> wheels;
};

// Adds one ProbeView to the frame of the fixture. The probe is 100 wide and 30 high and sits at
// (100, 50), so its own coordinates and those of its parent differ in both directions and a mix-up
// shows.
class CViewTest : public plugviewtest::FrameWindowTest
{
protected:
    void SetUp() override
    {
        // Must come first: it makes the frame that the probe is added to.
        FrameWindowTest::SetUp();
        probe = new ProbeView(CRect(100, 50, 200, 80));
        frame->addChild(probe);
    }
    // Reads a pixel straight from the memory of the host window's image surface. The coordinates
    // are those of the host, which match the frame's because the child window sits at its origin.
    uint32_t hostPixel(int32_t x, int32_t y)
    {
        cairo_surface_t* surface = host->getSurface();
        // Cairo may hold back drawing; the flush completes it before the memory is read directly.
        cairo_surface_flush(surface);
        // The stride is the byte distance between rows and can be larger than the width times the
        // pixel size.
        const uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return PlatformPixels::read(row, x);
    }

    ProbeView* probe = nullptr;
};

TEST_F(CViewTest, AViewsContextDrawsInTheParentsCoordinates)
{
    {
        // The inner block ends the context's life before the pixels are read.
        CDrawContext context(probe);
        context.setFillColor(colorRed);
        // These are the probe's own corner numbers in the parent. Were they taken as local to the
        // view, the square would start at (200, 100) and the pixel at (100, 50) would not be red.
        context.fillRect(CRect(100, 50, 110, 60));
    }
    // Leaves a little tolerance in the red and green channels instead of asking for an exact
    // colour.
    auto red = [](uint32_t pixel) { return PlatformPixels::redOf(pixel) > 250 && PlatformPixels::greenOf(pixel) < 5; };
    EXPECT_TRUE(red(hostPixel(100, 50)));
    EXPECT_TRUE(red(hostPixel(109, 59)));
    // Right and bottom are exclusive: 100 to 110 fills columns 100 to 109, so column 110 and row
    // 60 stay unpainted.
    EXPECT_FALSE(red(hostPixel(110, 50)));
    EXPECT_FALSE(red(hostPixel(100, 60)));
    EXPECT_FALSE(red(hostPixel(99, 49)));
}

TEST_F(CViewTest, KeysReachHandleKeyWithCommandAndControlExchangedAndPassOnWhenNotTaken)
{
    const struct
    {
        // The modifier byte given to onKeyDown and the one handleKey must receive. 0x04 and 0x08
        // change places, both together look unchanged as 0x0C, and the two low bits pass through
        // as they are.
        uint8_t toolkit;
        uint8_t classic;
    } cases[] = {{0x04, 0x08}, {0x08, 0x04}, {0x0C, 0x0C}, {0x03, 0x03}};
    std::vector<uint8_t> expected;
    for (const auto& c : cases)
    {
        EXPECT_FALSE(probe->onKeyDown(UKeyCode('a', 0, c.toolkit))) << "0 passes the key on";
        expected.push_back(c.classic);
    }
    EXPECT_EQ(probe->keys, expected);
    // With a nonzero answer from handleKey the view reports the key as taken.
    probe->keyAnswer = 1;
    EXPECT_TRUE(probe->onKeyDown(UKeyCode('a', 0, 0)));
}

TEST_F(CViewTest, APressIsHandledOnlyInsideTheAdapterRectangleInParentCoordinates)
{
    const struct
    {
        FTypes::Point local;
        // The probe is 100 x 30, so (99, 29) is the last point inside, while x = 100, y = 30 and x
        // = -1 each lie just outside one edge.
        bool handled;
    } cases[] = {{{0, 0}, true}, {{99, 29}, true}, {{100, 5}, false}, {{-1, 5}, false}, {{5, 30}, false}};
    std::vector<FTypes::Point> expected;
    for (const auto& c : cases)
    {
        EXPECT_EQ(probe->onMouseDown(c.local), c.handled) << c.local.x << "," << c.local.y;
        // Adds the probe's position: the local point (99, 29) must arrive as (199, 79). Refused
        // presses are not expected at all, so the size check below also proves that
        // handleMouseDown was not called for them.
        if (c.handled)
            expected.push_back({c.local.x + 100, c.local.y + 50});
    }
    // Stops the test on a different count, because the loop indexes both lists.
    ASSERT_EQ(probe->presses.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++)
    {
        EXPECT_EQ(probe->presses[i].x, expected[i].x);
        EXPECT_EQ(probe->presses[i].y, expected[i].y);
    }
}

TEST_F(CViewTest, DropsPassWholePathsAndADropWithoutPathsIsRefused)
{
    // A pack that is not empty but holds only a text, so the refusal is due to the missing path
    // and not to an empty pack.
    CmRef<UDragPack> noPaths = CmRef<UDragPack>::adopt(new UDragPack);
    CmRef<CmString> text = CmRef<CmString>::adopt(new CmString("text"));
    noPaths->add(text.get());
    EXPECT_EQ(probe->onDrop({5, 5}, noPaths.get()), 0);
    EXPECT_TRUE(probe->dropped.empty());

    // 3000 bytes with the slash, long enough to show a path being cut by a shorter fixed buffer.
    const std::string longPath = "/" + std::string(2999, 'p');
    CmRef<UDragPack> paths = CmRef<UDragPack>::adopt(new UDragPack);
    CmRef<FNPath> path = CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(longPath.c_str(), FPath::kFile)));
    paths->add(path.get());
    // A taken drop answers 2, the drop result the drag source reads back; a
    // view that refuses the paths answers 0.
    EXPECT_EQ(probe->onDrop({5, 5}, paths.get()), 2);
    ASSERT_EQ(probe->dropped.size(), 1u);
    EXPECT_EQ(probe->dropped[0].size(), longPath.size());
    probe->acceptDrop = false;
    EXPECT_EQ(probe->onDrop({5, 5}, paths.get()), 0);
    // The refused drop was still offered to the view, which makes two records.
    EXPECT_EQ(probe->dropped.size(), 2u);
}

TEST_F(CViewTest, TheWheelMessageCallsHandleWheelWithTheDistance)
{
    // One distance in each direction, so a lost sign would show; the message carries integers and
    // the view receives floats.
    for (int64_t distance : {3, -2})
    {
        FMessage wheel("Wheel");
        wheel.setInt("Distance", distance);
        EXPECT_EQ(probe->handleMessage(&wheel), 1);
    }
    EXPECT_EQ(probe->wheels, (std::vector<float>{3.0f, -2.0f}));
    FMessage other("Other");
    // A message with another name is reported as not handled.
    EXPECT_EQ(probe->handleMessage(&other), 0);
}

TEST_F(CViewTest, AHiddenDirtyViewStaysDirtyThroughTheFramesIdleAndAVisibleOneIsInvalidated)
{
    // The idle pass is expected to work on these views, so the probe has to be among them, and
    // alone.
    ASSERT_EQ(frame->getAttachedViews(), std::vector<CView*>{probe});
    FMessage idle("Idle");
    probe->markDirty(true);
    probe->hide();
    // Clears the invalid area left by the steps before, so that whatever is found afterwards comes
    // from the idle message.
    host->validate();
    EXPECT_EQ(frame->handleMessage(&idle), 0);
    EXPECT_TRUE(probe->isDirty());
    // An empty area: the hidden view was not invalidated.
    EXPECT_EQ(host->getInvalidBounds().right, 0);

    probe->show();
    // Showing the view may invalidate it too, so the area is cleared again. The view is not marked
    // a second time; it is still dirty from before.
    host->validate();
    EXPECT_EQ(frame->handleMessage(&idle), 0) << "the frame never reports the idle message handled";
    const PlatformRect& invalid = host->getInvalidBounds();
    // Only asks that the area covers the probe's columns 100 to 200, as it may be larger.
    EXPECT_LE(invalid.left, 100);
    EXPECT_GE(invalid.right, 200);
}

// The last case has its limits crossed: 1.5 is above the maximum 1 and below the minimum 2. The
// result 1 shows that the maximum wins and that the minimum is not applied to the result
// afterwards.
TEST(CControlValues, ClampValueTestsTheMaximumFirst)
{
    const struct
    {
        float value, minimum, maximum, clamped;
    } cases[] = {
        {1.5f, 0.0f, 1.0f, 1.0f}, {-0.5f, 0.0f, 1.0f, 0.0f}, {0.5f, 0.0f, 1.0f, 0.5f}, {1.5f, 2.0f, 1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        CControl control(CRect(0, 0, 10, 10), nullptr, 7, nullptr);
        control.setMin(c.minimum);
        control.setMax(c.maximum);
        control.setValue(c.value);
        control.clampValue();
        EXPECT_EQ(control.getValue(), c.clamped) << c.value << " in " << c.minimum << ".." << c.maximum;
    }
}

TEST_F(CViewTest, TheMouseButtonWordHasButtonsAndModifiersAndAControlClickIsTheSecondaryButton)
{
    const struct
    {
        uint32_t buttons;
        int32_t modifiers;
        // The word joins button and modifier bits: button 1 with shift gives 0x01 + 0x08 = 0x09,
        // and button 4 with command gives 0x04 + 0x10 = 0x14. Control alone gives 0x40, but with
        // button 1 the word is just 0x04, without the bits of button 1 and control.
        int32_t word;
    } cases[] = {
        {1, UKeyCode::kControl, 0x04}, {1, UKeyCode::kShift, 0x09},   {4, UKeyCode::kCommand, 0x14},
        {2, UKeyCode::kOption, 0x22},  {0, UKeyCode::kControl, 0x40},
    };
    for (const auto& c : cases)
    {
        PlatformInputState input;
        // getMouseButtons takes no arguments, so buttons and modifiers are set up beforehand
        // through the platform input and the controller.
        input.buttons = c.buttons;
        PlatformInput::set(input);
        controller->setKeyModifiers(c.modifiers);
        EXPECT_EQ(getMouseButtons(), c.word) << c.buttons << " " << c.modifiers;
    }
    // Clears the modifiers here; the button state is reset in the fixture's TearDown.
    controller->setKeyModifiers(0);
}

}  // namespace
