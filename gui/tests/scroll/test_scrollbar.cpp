// The scroll bar: its thickness from the scheme, the step table of the
// native bar's action routine, the wheel on and off its axis, the messages a
// tracked press sends, the back pointer kept at full width, the size variant
// and the values that are not scroll values; a redrawn window shows the bar.

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmref.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/schemes/uscheme.h"
#include "gui/scroll/uscrollbar.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/windows/windowtesthelpers.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/numbers/uscrollvalue.h"
#include "platform/controls/platformscrollbar.h"
#include "platform/windows/platformwindow.h"

namespace
{

// Makes a scheme current for the test and restores the previous one.
class CurrentScheme
{
public:
    // The scheme member is declared before previous and so is built first; setCurrentScheme needs
    // it and returns the scheme it replaces. Keep the members in this order.
    CurrentScheme() : scheme(CmRef<UScheme>::adopt(new UScheme)), previous(UScheme::setCurrentScheme(scheme.get())) {}
    // The body runs before the members are destroyed, so the test's scheme is no longer current
    // when its reference is dropped.
    ~CurrentScheme() { UScheme::setCurrentScheme(previous); }
    CmRef<UScheme> scheme;
    UScheme* previous;
};

class NativeScrollBarTest : public controltest::ControlWindow
{
protected:
    // As a member of the fixture it is built before SetUp and destroyed after TearDown, so the
    // test's scheme is current for as long as the window is in use.
    CurrentScheme current;
};

// An array compares and prints as a whole, so one EXPECT_EQ covers all four edges.
std::array<int32_t, 4> edges(const FTypes::Rect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// Axis 1 is the vertical one and 2 the horizontal one. The caller owns the message; a temporary
// passed on with get() lives until the end of the full expression, which covers the handleMessage
// call.
CmRef<FMessage> wheel(int64_t distance, int64_t axis)
{
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("Wheel"));
    message->setInt("Distance", distance);
    message->setInt("Axis", axis);
    return message;
}

TEST_F(NativeScrollBarTest, TakesTheSchemesThicknessAndOwnsAFreshScrollValue)
{
    // The metric must be set before the bars are made, because the constructor replaces the short
    // side of the rectangle with it: 20 + 13 = 33 for the bottom edge of the horizontal bar, 10 +
    // 13 = 23 for the right edge of the vertical one. The long side is kept.
    current.scheme->setMetric(UScheme::kMetricScrollBarWidth, 13);
    CmRef<UScrollBar> horizontal = CmRef<UScrollBar>::adopt(new UScrollBar(FTypes::Rect(10, 20, 210, 120)));
    EXPECT_EQ(edges(horizontal->getRect()), (std::array<int32_t, 4>{10, 20, 210, 33}));
    CmRef<UScrollBar> vertical =
        CmRef<UScrollBar>::adopt(new UScrollBar(FTypes::Rect(10, 20, 210, 120), UScrollBar::kVertical));
    EXPECT_EQ(edges(vertical->getRect()), (std::array<int32_t, 4>{10, 20, 23, 120}));

    UScrollValue* value = cmCast<UScrollValue>(horizontal->getValue());
    ASSERT_NE(value, nullptr);
    // The bar made this value itself and holds the only reference to it.
    EXPECT_EQ(value->getRefCount(), 1);
    EXPECT_EQ(horizontal->getViewSize(), -1);

    // A plain integer value has no view size or steps of its own, so the bar falls back to 1, 1
    // and 5.
    CmRef<UIntValue> plain = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    UScrollBar other(FTypes::Rect(0, 0, 100, 15), UScrollBar::kHorizontal, plain.get());
    EXPECT_EQ(other.getViewSize(), 1);
    EXPECT_EQ(other.getLineStep(), 1);
    EXPECT_EQ(other.getPageStep(), 5);

    CmRef<UScrollBar> copy = CmRef<UScrollBar>::adopt(static_cast<UScrollBar*>(vertical->clone()));
    EXPECT_EQ(copy->getOrientation(), UScrollBar::kVertical);
    // A clone shares the value of its original instead of copying it, so both bars would move
    // together.
    EXPECT_EQ(copy->getValue(), vertical->getValue());
    EXPECT_EQ(edges(copy->getRect()), edges(vertical->getRect()));
}

TEST_F(NativeScrollBarTest, WheelMovesOnlyAlongTheBarsAxis)
{
    struct Case
    {
        int16_t orientation;
        int32_t maximum;
        int64_t distance;
        int64_t axis;
        int32_t start;
        int32_t expected;
    };
    // On the range of 100, three wheel units move by a single step. On the range of 1000 each unit
    // moves by 10, so 500 becomes 530, and a start of 1000 stays at the maximum.
    const Case cases[] = {
        {UScrollBar::kVertical, 100, 3, 2, 50, 50},       // wrong axis: handled, unchanged
        {UScrollBar::kHorizontal, 100, 3, 1, 50, 50},     // wrong axis
        {UScrollBar::kHorizontal, 100, 3, 2, 50, 51},     // small range: one step
        {UScrollBar::kVertical, 100, 3, 1, 50, 49},       // vertical runs the other way
        {UScrollBar::kHorizontal, 1000, 3, 2, 500, 530},  // large range: 0.01 of it per unit
        {UScrollBar::kHorizontal, 1000, 3, 2, 1000, 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " max " << c.maximum << " axis " << c.axis
                                        << " start " << c.start);
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, c.maximum));
        value->setValue(c.start);
        UScrollBar bar(FTypes::Rect(0, 0, 100, 100), c.orientation, value.get());
        // The bar returns 1 even when the axis is wrong and nothing moves.
        EXPECT_EQ(bar.handleMessage(wheel(c.distance, c.axis).get()), 1);
        EXPECT_EQ(value->getValue(), c.expected);
    }

    // A disabled value also swallows the wheel: the same message moved the enabled bar by one
    // step, but here the value stays 0.
    CmRef<UIntValue> disabled = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    disabled->setEnabled(false);
    UScrollBar bar(FTypes::Rect(0, 0, 100, 15), UScrollBar::kHorizontal, disabled.get());
    EXPECT_EQ(bar.handleMessage(wheel(3, 2).get()), 1);
    EXPECT_EQ(disabled->getValue(), 0);
}

TEST_F(NativeScrollBarTest, NativeTrackingStepsTheValueAndTellsTheWindow)
{
    CmRef<UScrollValue> scroll = CmRef<UScrollValue>::adopt(new UScrollValue);
    scroll->setMax(100);
    scroll->setValue(50);
    scroll->setLineStep(3);
    scroll->setPageStep(20);
    scroll->setViewSize(40);
    UScrollBar* bar = new UScrollBar(FTypes::Rect(10, 10, 210, 25), UScrollBar::kHorizontal, scroll.get());
    window->addChild(bar);
    PlatformScrollBar* native = bar->getNativeBar();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->getMaximum(), 100);
    EXPECT_EQ(native->getValue(), 50);
    EXPECT_EQ(native->getViewSize(), 40);

    struct Step
    {
        int32_t part;
        int32_t thumb;
        int32_t expected;
    };
    // Each step starts from the value the one before it left: 50 + 3 = 53, back to 50, up a page
    // to 70, back to 50. The thumb position is absolute and counts only for kPartThumb. From 77 a
    // page leads to 97, the next is cut from 117 to 100, and the unknown part 7 moves nothing.
    const Step steps[] = {
        {PlatformScrollBar::kPartDownArrow, 0, 53}, {PlatformScrollBar::kPartUpArrow, 0, 50},
        {PlatformScrollBar::kPartPageDown, 0, 70},  {PlatformScrollBar::kPartPageUp, 0, 50},
        {PlatformScrollBar::kPartThumb, 77, 77},    {PlatformScrollBar::kPartPageDown, 0, 97},
        {PlatformScrollBar::kPartPageDown, 0, 100}, {7, 0, 100},
    };
    for (const Step& step : steps)
    {
        window->names.clear();
        native->track(step.part, step.thumb);
        // Delivers the deferred change notices before the native bar is compared with the value.
        FDependencies::getInstance()->deliverDeferred(nullptr);
        EXPECT_EQ(scroll->getValue(), step.expected) << "part " << step.part;
        EXPECT_EQ(native->getValue(), step.expected) << "the native bar follows";
        // Both messages are sent for each step, even for part 7, which leaves the value as it was.
        EXPECT_EQ(window->names, (std::vector<std::string>{"HorizontalScroll", "ScrollDone"}));
    }

    // The back pointer is a full pointer; without it the action does nothing.
    size_t size = 0;
    UScrollBar* stored = nullptr;
    ASSERT_TRUE(
        native->getProperty(UScrollBar::kPropertyCreator, UScrollBar::kPropertyTag, &stored, sizeof(stored), size));
    EXPECT_EQ(size, sizeof(void*));
    EXPECT_EQ(stored, bar);
    // Four bytes are less than a pointer on a 64-bit platform, so the action must not use them as
    // one. A page up would lead from 100 to 80; the unchanged 100 shows that it did nothing.
    const uint32_t truncated = 1234;
    native->setProperty(UScrollBar::kPropertyCreator, UScrollBar::kPropertyTag, &truncated, sizeof(truncated));
    native->track(PlatformScrollBar::kPartPageUp);
    EXPECT_EQ(scroll->getValue(), 100);
    native->removeProperty(UScrollBar::kPropertyCreator, UScrollBar::kPropertyTag);
    native->track(PlatformScrollBar::kPartPageUp);
    EXPECT_EQ(scroll->getValue(), 100);

    EXPECT_EQ(native->getClickActivation(), PlatformScrollBar::kActivateAndHandleClick);
    // Leaving the window ends the native bar, but the bar object lives on: the test still holds
    // the reference from new and drops it with release after the last check.
    window->removeChild(bar);
    EXPECT_EQ(bar->getNativeBar(), nullptr);
    bar->release();
}

TEST_F(NativeScrollBarTest, PlainIntegerValueStepsByOneAndFive)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    UScrollBar* bar = new UScrollBar(FTypes::Rect(10, 10, 25, 210), UScrollBar::kVertical, value.get());
    window->addChild(bar);
    PlatformScrollBar* native = bar->getNativeBar();
    ASSERT_NE(native, nullptr);
    native->track(PlatformScrollBar::kPartDownArrow);
    EXPECT_EQ(value->getValue(), 1);
    // The last argument repeats the step: two pages of 5 lead from 1 to 11.
    native->track(PlatformScrollBar::kPartPageDown, 0, 2);
    EXPECT_EQ(value->getValue(), 11);
    EXPECT_EQ(window->names.front(), "VerticalScroll");

    // The native wheel turns into "Wheel" on the vertical axis.
    EXPECT_TRUE(native->wheel(PlatformScrollBar::kAxisY, -2));
    // Vertical wheel distances run against the value, so -2 raises it, by one step on this small
    // range. The other axis is reported as handled too but leaves 12 alone.
    EXPECT_EQ(value->getValue(), 12);
    EXPECT_TRUE(native->wheel(PlatformScrollBar::kAxisX, 5));
    EXPECT_EQ(value->getValue(), 12);
}

TEST_F(NativeScrollBarTest, SizeVariantFollowsTheThickness)
{
    current.scheme->setMetric(UScheme::kMetricScrollBarWidth, 11);
    UScrollBar* bar = new UScrollBar(FTypes::Rect(10, 10, 210, 30));
    window->addChild(bar);
    ASSERT_NE(bar->getNativeBar(), nullptr);
    // The theme's width is not fixed by the test, so the expected variant is worked out from it:
    // small only if 11 is below that width.
    const bool small = 11 < UScrollBar::getCachedThemeWidth();
    EXPECT_EQ(bar->getNativeBar()->getSizeVariant(),
              small ? PlatformScrollBar::kSizeSmall : PlatformScrollBar::kSizeNormal);
    // The variant follows the rectangle the bar is given, not the scheme's metric, which is still
    // 11 here.
    bar->setRect(FTypes::Rect(10, 10, 210, 10 + UScrollBar::getCachedThemeWidth()), false);
    EXPECT_EQ(bar->getNativeBar()->getSizeVariant(), PlatformScrollBar::kSizeNormal);
    const int32_t changes = bar->getNativeBar()->getSizeVariantChanges();
    // Only the length changes, from 200 to 210, so the variant must not be written again.
    bar->setRect(FTypes::Rect(10, 10, 220, 10 + UScrollBar::getCachedThemeWidth()), false);
    EXPECT_EQ(bar->getNativeBar()->getSizeVariantChanges(), changes) << "written only when it differs";
    bar->setRect(FTypes::Rect(10, 10, 220, 12), false);
    EXPECT_EQ(bar->getNativeBar()->getSizeVariant(), PlatformScrollBar::kSizeSmall);
}

}  // namespace

TEST_F(NativeScrollBarTest, RedrawnWindowShowsTheBarWithItsThumb)
{
    // A vertical bar over 100 units with 40 in view, at the top: the window's
    // pixels show the track, the two arrow boxes and a thumb near the top.
    CmRef<UScrollValue> scroll = CmRef<UScrollValue>::adopt(new UScrollValue);
    // The value is left at its start, 0, which puts the thumb at the top.
    scroll->setMax(100);
    scroll->setViewSize(40);
    UScrollBar* bar = new UScrollBar(FTypes::Rect(20, 10, 35, 160), UScrollBar::kVertical, scroll.get());
    window->addChild(bar);
    ASSERT_NE(bar->getNativeBar(), nullptr);
    window->invalidate();
    window->redraw();
    cairo_surface_t* surface = window->getNativeWindow()->getSurface();
    // Cairo requires a flush before the pixels of a surface are read directly.
    cairo_surface_flush(surface);
    // Takes a point in the bar's coordinates, so that the samples don't depend on where the window
    // places its content. The stride counts bytes, hence the byte pointer for the row; the mask
    // drops the top byte and leaves the colour.
    const auto pixel = [&](int32_t x, int32_t y)
    {
        FTypes::Point at(x, y);
        bar->localToWindow(at);
        const uint8_t* row = cairo_image_surface_get_data(surface) + at.y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[at.x] & 0xFFFFFFu;
    };
    // Ten pixels left of the bar is the bare window. In the bar, which is 150 long, y = 3 is in
    // the upper arrow box, 30 in the thumb and 100 in the track below it.
    const uint32_t background = pixel(-10, 100);
    const uint32_t track = pixel(1, 100);
    const uint32_t arrow = pixel(7, 3);
    const uint32_t thumb = pixel(7, 30);
    EXPECT_NE(track, background);
    EXPECT_NE(arrow, track);
    EXPECT_NE(thumb, track);
    EXPECT_NE(thumb, arrow);
    window->removeChild(bar);
    bar->release();
}

// A press on a native bar gives the window's controller focus to the
// innermost enclosing base view that takes it on a click.
TEST_F(NativeScrollBarTest, APressGivesControllerFocusToTheInnermostBaseViewThatTakesIt)
{
    struct Case
    {
        const char* what;
        bool outerTakes;
        bool innerTakes;
        // Also the index into the array of expected controllers below.
        int32_t focused;  // 0 none, 1 outer, 2 inner
    };
    const Case cases[] = {
        {"the inner one takes it", true, true, 2},
        {"the inner one does not: the outer one", true, false, 1},
        {"neither", false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The controllers live for one pass of the loop only, so the window and the views must let
        // go of them before its end.
        TestController outerController, innerController;
        auto* outer = new UBaseView(FTypes::Rect(0, 0, 250, 150), 0, "outer");
        auto* inner = new UBaseView(FTypes::Rect(5, 5, 240, 140), 0, "inner");
        outer->setController(&outerController);
        inner->setController(&innerController);
        if (c.outerTakes)
            outer->setControllerFocusOnClick();
        if (c.innerTakes)
            inner->setControllerFocusOnClick();
        // A plain view between the bar and the inner base view: the search upwards has to pass
        // over parents that are not base views.
        auto* plain = new UView(FTypes::Rect(5, 5, 230, 130));
        auto* bar = new UScrollBar(FTypes::Rect(10, 10, 210, 25), UScrollBar::kHorizontal, nullptr);
        plain->addChild(bar);
        inner->addChild(plain);
        outer->addChild(inner);
        window->addChild(outer);
        // Starts each pass without a focus controller, so that the "neither" case can tell that
        // the press set none.
        window->setFocusController(nullptr);

        EXPECT_TRUE(bar->onMouseDown(FTypes::Point(5, 5)));
        IController* const expected[] = {nullptr, &outerController, &innerController};
        EXPECT_EQ(window->getFocusController(), expected[c.focused]);

        // The focus is cleared first, while the controller it points to still exists; then the
        // views are removed and released.
        window->setFocusController(nullptr);
        window->removeChild(outer);
        outer->release();
    }
}
