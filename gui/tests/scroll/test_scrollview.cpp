// The scroll view: client and bar geometry, ranges with and without units,
// the target following the values, automatic bars with their hysteresis, the
// wheel, hiding a bar, the size box corner, message routing, the drag
// scroller, a shown window scrolled by wheel, bar and hand scroll, a
// bordered view's client and bars inside its border, the frames a view draws
// round itself and the corner between its bars, and rows of the content
// scrolled into view or paging the view with the page keys.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmref.h"
#include "gui/schemes/uscheme.h"
#include "gui/scroll/uscrollbar.h"
#include "gui/scroll/uscrollclient.h"
#include "gui/scroll/uscroller.h"
#include "gui/scroll/uscrollview.h"
#include "gui/keys/ukeycode.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/values/numbers/uscrollvalue.h"
#include "gui/views/udrawport.h"
#include "platform/controls/platformscrollbar.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformwindow.h"

namespace
{

void deliver()
{
    FDependencies::getInstance()->deliverDeferred(nullptr);
}

// A scheme that notes the frames it is asked for (rectangle and corner flag
// of the list frame, rectangle and title of the inset group box) and draws
// them as every scheme does.
class FrameNotingScheme : public UScheme
{
public:
    struct Frame
    {
        const char* kind;
        URect rect;
        bool corner;
        bool titled;
    };
    void drawListFrame(UDrawDevice& device, const URect& rect, bool corner) override
    {
        frames.push_back({"list", rect, corner, false});
        UScheme::drawListFrame(device, rect, corner);
    }
    void drawInsetGroupBox(UDrawDevice& device, const URect& rect, const char* title) override
    {
        frames.push_back({"group", rect, false, title != nullptr});
        UScheme::drawInsetGroupBox(device, rect, title);
    }
    std::vector<Frame> frames;
};

// A scheme with the scroll bar registered for kind 4, current for the test;
// both restored afterwards.
class ScrollScheme
{
public:
    ScrollScheme()
        : scheme(CmRef<FrameNotingScheme>::adopt(new FrameNotingScheme)),
          previous(UScheme::setCurrentScheme(scheme.get())),
          previousCreator(UScheme::setControlCreator(UScrollBar::kControlKind, nullptr))
    {
        scheme->initColors();
        startuptables::runInitializer("UScrollBar");
    }
    ~ScrollScheme()
    {
        UScheme::setControlCreator(UScrollBar::kControlKind, previousCreator);
        UScheme::setCurrentScheme(previous);
    }
    CmRef<FrameNotingScheme> scheme;
    UScheme* previous;
    UScheme::ControlCreator previousCreator;
};

// A large target painted in horizontal bands of 50 pixels, a darker square
// every 100 pixels across, so that a scrolled view shows where it stands.
class BandedView : public UView
{
public:
    using UView::UView;
    bool draw(const FTypes::Rect& update) override
    {
        UDrawPort port(this);
        for (int32_t top = 0; top < getHeight(); top += 50)
        {
            const uint8_t shade = uint8_t(80 + (top / 50 % 8) * 20);
            port.setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(uint32_t(shade) << 16 | 0x4080)));
            port.fillRect(URect(0, top, getWidth(), top + 50));
            port.setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(0x202020)));
            for (int32_t left = 0; left < getWidth(); left += 100)
                port.fillRect(URect(left, top, left + 10, top + 10));
        }
        return UView::draw(update);
    }
    int32_t handleMessage(FMessage* message) override
    {
        received.push_back(message->getName());
        return 7;
    }
    std::vector<std::string> received;
};

class ScrollViewTest : public controltest::ControlWindow
{
protected:
    // Scrolling in a shown window posts "triggerMouseMove" to the
    // controller: it is delivered before the controller goes.
    void TearDown() override
    {
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->dispatchPosted();
        ControlWindow::TearDown();
    }

    ScrollScheme scroll;
};

struct RangeExpectation
{
    int32_t viewSize;
    int32_t maximum;
    int32_t lineStep;
    int32_t pageStep;
};

void expectRange(UValue* value, const RangeExpectation& expected)
{
    UScrollValue* scroll = cmCast<UScrollValue>(value);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getViewSize(), expected.viewSize);
    EXPECT_EQ(scroll->getMax(), expected.maximum);
    EXPECT_EQ(scroll->getLineStep(), expected.lineStep);
    EXPECT_EQ(scroll->getPageStep(), expected.pageStep);
}

TEST_F(ScrollViewTest, ClientRangesAndTargetFollowTheValues)
{
    BandedView* target = new BandedView(FTypes::Rect(0, 0, 1000, 1000));
    CmRef<UScrollView> view = CmRef<UScrollView>::adopt(new UScrollView(
        FTypes::Rect(0, 0, 200, 200), UScrollView::kHorizontalBar | UScrollView::kVerticalBar, target, 0));
    EXPECT_EQ(view->getClientWidth(), 185);
    EXPECT_EQ(view->getClientHeight(), 185);
    expectRange(view->getHorizontalScrollValue(), {185, 815, 37, 167});
    expectRange(view->getVerticalScrollValue(), {185, 815, 37, 167});
    ASSERT_NE(view->getHorizontalBar(), nullptr);
    ASSERT_NE(view->getVerticalBar(), nullptr);
    EXPECT_STREQ(view->getVerticalBar()->getClassName(), "UScrollBar");
    EXPECT_EQ(view->getVerticalBar()->getRect().left, 185);
    EXPECT_EQ(view->getVerticalBar()->getRect().bottom, 185);
    EXPECT_EQ(view->getHorizontalBar()->getRect().top, 185);

    view->setUnits(-1, 20);
    expectRange(view->getVerticalScrollValue(), {9, 41, 1, 9});
    view->setVerticalPosition(10);
    deliver();
    EXPECT_EQ(target->getRect().top, -200);
    view->setVerticalPosition(0);
    deliver();
    EXPECT_EQ(target->getRect().top, 0);

    EXPECT_TRUE(view->scrollByPage(-1) && view->scrollByPage(1));
    EXPECT_TRUE(view->scrollByLine(2));
    EXPECT_FALSE(view->scrollByLine(3));
    deliver();
    EXPECT_EQ(view->getHorizontalPosition(), 167);
    EXPECT_EQ(target->getRect().left, -167);
    EXPECT_EQ(target->getRect().top, -20);

    // Hiding the horizontal bar sends the view back to its left edge and
    // lets the target fill the taller client.
    EXPECT_TRUE(view->removeOptions(UScrollView::kHorizontalBar));
    deliver();
    EXPECT_EQ(view->getHorizontalPosition(), 0);
    EXPECT_EQ(target->getRect().left, 0);
    EXPECT_EQ(view->getClientHeight(), 200);
    EXPECT_EQ(view->getVerticalBar()->getRect().bottom, 200);

    // A bar that appears keeps the position the view scrolled to.
    view->setHorizontalPosition(300);
    deliver();
    EXPECT_EQ(target->getRect().left, -300);
    EXPECT_TRUE(view->addOptions(UScrollView::kHorizontalBar));
    deliver();
    EXPECT_EQ(view->getHorizontalPosition(), 300);
    EXPECT_EQ(target->getRect().left, -300);
    EXPECT_EQ(view->getClientHeight(), 185);
}

TEST_F(ScrollViewTest, AutomaticBarHasSixteenPixelsOfHysteresis)
{
    BandedView* target = new BandedView(FTypes::Rect(0, 0, 200, 200));
    CmRef<UScrollView> view = CmRef<UScrollView>::adopt(
        new UScrollView(FTypes::Rect(0, 0, 200, 200), UScrollView::kAutoVerticalBar, target, 0));
    struct Step
    {
        int32_t height;
        bool bar;
    };
    const Step steps[] = {{210, false}, {216, false}, {217, true}, {210, true}, {200, false}};
    for (const Step& step : steps)
    {
        view->getClient()->placeChild(target, FTypes::Rect(0, 0, 200, step.height), false);
        EXPECT_EQ(view->getVerticalBar() != nullptr, step.bar) << "target height " << step.height;
        EXPECT_EQ((view->getOptions() & UScrollView::kVerticalBar) != 0, step.bar);
    }
}

TEST_F(ScrollViewTest, WheelStepsAndMessageRouting)
{
    BandedView* target = new BandedView(FTypes::Rect(0, 0, 1000, 1000));
    CmRef<UScrollView> view = CmRef<UScrollView>::adopt(new UScrollView(FTypes::Rect(0, 0, 200, 200), 0, target, 0));
    view->setVerticalPosition(100);
    view->setHorizontalPosition(100);
    CmRef<FMessage> wheel = CmRef<FMessage>::adopt(new FMessage("Wheel"));
    wheel->setInt("Distance", 1);
    wheel->setInt("Axis", 1);
    EXPECT_EQ(view->handleMessage(wheel.get()), 1);
    EXPECT_EQ(view->getVerticalPosition(), 60);
    {
        PlatformInputState state = PlatformInput::get();
        state.modifiers = 0x1;  // shift
        PlatformInput::set(state);
        EXPECT_EQ(view->handleMessage(wheel.get()), 1);
        state.modifiers = 0;
        PlatformInput::set(state);
    }
    EXPECT_EQ(view->getHorizontalPosition(), 140);
    EXPECT_EQ(view->getVerticalPosition(), 60);
    view->setWheelSteps(10, 30);
    view->handleMessage(wheel.get());
    EXPECT_EQ(view->getVerticalPosition(), 30);

    // Other messages reach the target, the context menu never.
    CmRef<FMessage> other = CmRef<FMessage>::adopt(new FMessage("Other"));
    EXPECT_EQ(view->handleMessage(other.get()), 7);
    CmRef<FMessage> menu = CmRef<FMessage>::adopt(new FMessage("ContextMenu"));
    EXPECT_EQ(view->handleMessage(menu.get()), 0);
    menu->setObject("BaseView", view->getClient(), 0);
    EXPECT_EQ(view->getClient()->handleMessage(menu.get()), 7);
    EXPECT_EQ(target->received, (std::vector<std::string>{"Other", "ContextMenu"}));

    CmRef<UScrollView> empty = CmRef<UScrollView>::adopt(new UScrollView(FTypes::Rect(0, 0, 200, 200), 0, nullptr, 0));
    EXPECT_EQ(empty->handleMessage(wheel.get()), 1);
    EXPECT_EQ(empty->handleMessage(other.get()), 0);
}

TEST_F(ScrollViewTest, SizeBoxCornerShortensTheHorizontalBar)
{
    UDocWindow* sized = new UDocWindow(FTypes::Rect(100, 100, 400, 300), UWindow::kSizeGrip, "sized");
    sized->show();
    UScrollView* view = new UScrollView(FTypes::Rect(0, 0, 300, 200), UScrollView::kHorizontalBar,
                                        new BandedView(FTypes::Rect(0, 0, 1000, 1000)), 0);
    sized->addChild(view);
    const URect rect = view->getHorizontalBarRect();
    EXPECT_TRUE(view->isCornerReserved());
    EXPECT_EQ(rect.right, 300 - 15);
    EXPECT_EQ(rect.top, 200 - 15);

    UScrollView* inner = new UScrollView(FTypes::Rect(0, 0, 100, 100), UScrollView::kHorizontalBar,
                                         new BandedView(FTypes::Rect(0, 0, 1000, 1000)), 0);
    sized->addChild(inner);
    EXPECT_EQ(inner->getHorizontalBarRect().right, 100);
    EXPECT_FALSE(inner->isCornerReserved());
    sized->dispose();
}

TEST_F(ScrollViewTest, ScrollerProposesTheOvershootOfTheMargin)
{
    BandedView* target = new BandedView(FTypes::Rect(0, 0, 1000, 1000));
    UScrollView* view = new UScrollView(FTypes::Rect(10, 10, 160, 160), 0, target, 0);
    window->addChild(view);
    view->setVerticalPosition(100);
    deliver();
    struct Case
    {
        int32_t mouseX;
        int32_t mouseY;  // in the target
        int32_t expectedH;
        int32_t expectedV;
    };
    const Case cases[] = {
        {75, 105, 0, -15},  // 5 pixels below the visible top
        {75, 175, 0, 0},    // the middle
        {135, 240, 5, 10},  // near the bottom-right corner
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mouse " << c.mouseX << "," << c.mouseY);
        FTypes::Point point(c.mouseX, c.mouseY);
        target->localToScreen(point);
        PlatformInputState state = PlatformInput::get();
        state.x = point.x;
        state.y = point.y;
        PlatformInput::set(state);
        UScroller scroller(20);
        EXPECT_EQ(scroller.check(target), c.expectedH != 0 || c.expectedV != 0);
        EXPECT_EQ(scroller.getScrollView(), view);
        EXPECT_EQ(scroller.getHorizontalDelta(), c.expectedH);
        EXPECT_EQ(scroller.getVerticalDelta(), c.expectedV);
    }
    UScroller scroller(20);
    FTypes::Point top(75, 105);
    target->localToScreen(top);
    PlatformInputState state = PlatformInput::get();
    state.x = top.x;
    state.y = top.y;
    PlatformInput::set(state);
    ASSERT_TRUE(scroller.check(target));
    scroller.scroll();
    EXPECT_EQ(view->getVerticalPosition(), 85);
    EXPECT_EQ(target->getRect().top, -85);

    UView lone(FTypes::Rect(0, 0, 10, 10));
    EXPECT_FALSE(scroller.check(&lone));
}

uint32_t pixel(PlatformWindow* native, int32_t x, int32_t y)
{
    cairo_surface_t* surface = native->getSurface();
    cairo_surface_flush(surface);
    const uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

// The window's pixel carries the colour (0xRRGGBB) to within a step of
// rounding.
bool shows(PlatformWindow* native, int32_t x, int32_t y, uint32_t colour)
{
    const uint32_t drawn = pixel(native, x, y);
    for (int32_t shift : {0, 8, 16})
        if (std::abs(int32_t((drawn >> shift) & 0xFF) - int32_t((colour >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

TEST_F(ScrollViewTest, ShownViewScrollsByWheelBarAndHandScroll)
{
    BandedView* target = new BandedView(FTypes::Rect(0, 0, 1000, 1000));
    UScrollView* view = new UScrollView(FTypes::Rect(20, 20, 220, 180),
                                        UScrollView::kHorizontalBar | UScrollView::kVerticalBar, target, 0);
    window->addChild(view);
    window->invalidate();
    window->redraw();
    PlatformWindow* native = window->getNativeWindow();
    // The window's content: the view starts at (20, 20); band 0 at the top.
    FTypes::Point origin(0, 0);
    view->localToWindow(origin);
    const uint32_t firstBand = pixel(native, origin.x + 50, origin.y + 30);

    // Wheel: one notch down moves by a fifth of the client (29 pixels).
    CmRef<FMessage> wheel = CmRef<FMessage>::adopt(new FMessage("Wheel"));
    wheel->setInt("Distance", -1);
    wheel->setInt("Axis", 1);
    view->handleMessage(wheel.get());
    deliver();
    EXPECT_EQ(view->getVerticalPosition(), 29);
    EXPECT_EQ(target->getRect().top, -29);

    // The vertical bar's page-down part.
    UScrollBar* bar = cmCast<UScrollBar>(view->getVerticalBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getNativeBar(), nullptr);
    bar->getNativeBar()->track(PlatformScrollBar::kPartPageDown);
    deliver();
    EXPECT_EQ(view->getVerticalPosition(), 29 + 131);
    EXPECT_EQ(window->names.back(), "ScrollDone");

    // Hand scroll with the third button: drag 40 up and 30 left.
    window->names.clear();
    PlatformInputScript::push({at(view, 0, 2, 100, 100), at(view, 20, 2, 70, 60), at(view, 40, 0, 70, 60)});
    press();
    EXPECT_TRUE(view->onMouseDown(FTypes::Point(100, 100)));
    deliver();
    EXPECT_EQ(view->getVerticalPosition(), 160 + 40);
    EXPECT_EQ(view->getHorizontalPosition(), 30);
    EXPECT_EQ(window->names, (std::vector<std::string>{"WillScroll", "ScrollDone"}));
    EXPECT_EQ(target->getRect().top, -200);
    EXPECT_EQ(target->getRect().left, -30);

    window->redraw();
    // At 200 pixels down the top of the client shows band 4, not band 0.
    EXPECT_NE(pixel(native, origin.x + 50, origin.y + 30), firstBand);
}

// A view of one colour.
class SolidView : public UView
{
public:
    SolidView(const FTypes::Rect& frame, uint32_t rgb) : UView(frame), rgb(rgb) {}
    bool draw(const FTypes::Rect& update) override
    {
        UDrawPort port(this);
        port.setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(rgb)));
        port.fillRect(URect(0, 0, getWidth(), getHeight()));
        return UView::draw(update);
    }
    uint32_t rgb;
};

// A bordered scroll view that paints its border, the ring between its frame
// and its local bounds, in a colour of its own.
class RedBorderedScrollView : public UScrollView
{
public:
    static constexpr uint32_t kBorderColour = 0xFF0000;
    using UScrollView::UScrollView;
    bool drawBackground(const FTypes::Rect&) override
    {
        UDrawPort port(this);
        port.enterClientArea();
        port.setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(kBorderColour)));
        const URect frame = getFrameBounds();
        const URect& inner = getSize();
        port.fillRect(URect(frame.left, frame.top, frame.right, inner.top));
        port.fillRect(URect(frame.left, inner.bottom, frame.right, frame.bottom));
        port.fillRect(URect(frame.left, inner.top, inner.left, inner.bottom));
        port.fillRect(URect(inner.right, inner.top, frame.right, inner.bottom));
        return true;
    }
};

TEST_F(ScrollViewTest, ABorderedViewsClientAndBarsMeetTheBordersInnerEdge)
{
    constexpr uint32_t kContent = 0x0000FF;
    constexpr uint32_t border = RedBorderedScrollView::kBorderColour;
    // 200 x 160 at (20, 20) with a 2-pixel border: local bounds 196 x 156,
    // bars 15 wide, client 181 x 141.
    UScrollView* view = new RedBorderedScrollView(
        FTypes::Rect(20, 20, 220, 180), UScrollView::kBorder | UScrollView::kHorizontalBar | UScrollView::kVerticalBar,
        new SolidView(FTypes::Rect(0, 0, 1000, 1000), kContent), 0);
    window->addChild(view);
    window->invalidate();
    window->redraw();
    PlatformWindow* native = window->getNativeWindow();
    FTypes::Point frame(0, 0);
    window->localToWindow(frame);
    const int32_t left = frame.x + 20, top = frame.y + 20, right = frame.x + 220, bottom = frame.y + 180;
    auto shows = [&](int32_t x, int32_t y, uint32_t colour) { return ::shows(native, x, y, colour); };
    auto isBar = [&](int32_t x, int32_t y) { return !shows(x, y, border) && !shows(x, y, kContent); };
    // Across the middle row: border, the client from its first column to
    // its last, the vertical bar up to the border's inner edge, border.
    const int32_t row = top + 60;
    EXPECT_TRUE(shows(left + 1, row, border));
    EXPECT_TRUE(shows(left + 2, row, kContent));
    EXPECT_TRUE(shows(right - 2 - 15 - 1, row, kContent));
    EXPECT_TRUE(isBar(right - 2 - 15, row));
    EXPECT_TRUE(isBar(right - 3, row));
    EXPECT_TRUE(shows(right - 2, row, border));
    // Down the middle column: the same with the horizontal bar.
    const int32_t column = left + 60;
    EXPECT_TRUE(shows(column, top + 1, border));
    EXPECT_TRUE(shows(column, top + 2, kContent));
    EXPECT_TRUE(shows(column, bottom - 2 - 15 - 1, kContent));
    EXPECT_TRUE(isBar(column, bottom - 2 - 15));
    EXPECT_TRUE(isBar(column, bottom - 3));
    EXPECT_TRUE(shows(column, bottom - 2, border));
}

TEST_F(ScrollViewTest, AFramedViewDrawsItsFrameAndFillsTheCornerWithTheClientsBackground)
{
    constexpr uint32_t kContent = 0x0000FF;
    constexpr uint32_t kClientBack = 0x00C000;
    constexpr uint32_t kListOutline = 0x6E6E6E;
    constexpr uint32_t kListInner = 0xFFFFFF;
    constexpr uint32_t kGroupOutline = 0xA0A0A0;
    constexpr uint32_t bothBars = UScrollView::kHorizontalBar | UScrollView::kVerticalBar;
    const struct
    {
        uint32_t options;
        const char* frame;  // the scheme's frame over (0, 0, 200, 160)
        bool corner;        // the list frame's corner flag
        int32_t border;     // the ring between frame and local bounds
    } cases[] = {
        {UScrollView::kBorder, "list", false, 2},
        {UScrollView::kGroupFrame, "group", false, 1},
        {UScrollView::kBorder | bothBars, "list", true, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "options 0x" << std::hex << c.options);
        scroll.scheme->frames.clear();
        // A plain scroll view of 200 x 160 at (20, 20) over a larger target.
        UScrollView* view = new UScrollView(FTypes::Rect(20, 20, 220, 180), c.options,
                                            new SolidView(FTypes::Rect(0, 0, 1000, 1000), kContent), 0);
        view->setClientBackground(UBrush::UBrushFromColor(UColor::UColorFromRGB24(kClientBack)));
        window->addChild(view);
        // The window's drawing draws the frame, the view's own redraw fills
        // what it covers with the client's background first.
        window->invalidate();
        window->redraw();
        view->redraw();

        ASSERT_EQ(scroll.scheme->frames.size(), 1u);
        const FrameNotingScheme::Frame& frame = scroll.scheme->frames[0];
        EXPECT_STREQ(frame.kind, c.frame);
        EXPECT_EQ(frame.rect.left, 0);
        EXPECT_EQ(frame.rect.top, 0);
        EXPECT_EQ(frame.rect.right, 200);
        EXPECT_EQ(frame.rect.bottom, 160);
        EXPECT_EQ(frame.corner, c.corner);
        EXPECT_FALSE(frame.titled);

        PlatformWindow* native = window->getNativeWindow();
        FTypes::Point origin(0, 0);
        window->localToWindow(origin);
        const int32_t left = origin.x + 20, top = origin.y + 20, right = origin.x + 220, bottom = origin.y + 180;
        auto colourAt = [&](int32_t x, int32_t y) { return pixel(native, x, y); };
        auto shows = [&](int32_t x, int32_t y, uint32_t colour) { return ::shows(native, x, y, colour); };
        const int32_t midX = left + 60, midY = top + 60;
        if (c.border == 2)
        {
            // The list frame fills the ring: the outline outside, the lighter
            // line next to the content, on all four sides.
            for (auto [x, y] : {std::pair{left, midY}, {right - 1, midY}, {midX, top}, {midX, bottom - 1}})
                EXPECT_EQ(colourAt(x, y), kListOutline) << x - left << "," << y - top;
            for (auto [x, y] : {std::pair{left + 1, midY}, {right - 2, midY}, {midX, top + 1}, {midX, bottom - 2}})
                EXPECT_EQ(colourAt(x, y), kListInner) << x - left << "," << y - top;
        }
        else
        {
            // The inset group box's outline runs along the right and bottom
            // edges; its top-left line lies under the client.
            EXPECT_EQ(colourAt(right - 1, midY), kGroupOutline);
            EXPECT_EQ(colourAt(midX, bottom - 1), kGroupOutline);
        }
        EXPECT_TRUE(shows(left + c.border, midY, kContent));
        EXPECT_TRUE(shows(midX, top + c.border, kContent));
        if (c.options & bothBars)
        {
            // The square between the bars.
            const int32_t inset = c.border + 7;
            EXPECT_TRUE(shows(right - inset, bottom - inset, kClientBack));
        }

        window->removeChild(view);
        view->release();
    }
}

}  // namespace

// A tall, wide content of rows, shown 200 x 100 pixels at a time from row 300
// on (no bars, one pixel per unit unless a case sets a unit). Rows sit in the
// target or in a group inside it, so that the view's scroll view is two or
// three levels above its parent.
class ScrollIntoViewTest : public ScrollViewTest
{
protected:
    void SetUp() override
    {
        ScrollViewTest::SetUp();
        target = new UView(FTypes::Rect(0, 0, 1000, 1000));
        group = new UView(FTypes::Rect(0, 600, 1000, 800));
        target->addChild(group);
        view = CmRef<UScrollView>::adopt(new UScrollView(FTypes::Rect(0, 0, 200, 100), 0, target, 0));
        view->setVerticalPosition(300);
        deliver();
    }
    UView* addRow(UView* parent, const FTypes::Rect& frame)
    {
        UView* row = new UView(frame);
        parent->addChild(row);
        return row;
    }

    CmRef<UScrollView> view;
    UView* target = nullptr;
    UView* group = nullptr;
};

TEST_F(ScrollIntoViewTest, ARowScrollsItsNearerEdgeIntoView)
{
    struct Case
    {
        const char* name;
        bool inGroup;
        FTypes::Rect frame;  // in its parent's coordinates
        int32_t unit;
        bool scrolled;
        int32_t horizontal;
        int32_t vertical;  // in units
    };
    const Case cases[] = {
        {"visible: no scroll", false, {0, 330, 100, 360}, -1, false, 0, 300},
        {"above: its top comes to the top", false, {0, 100, 100, 120}, -1, true, 0, 100},
        {"below: its bottom comes to the bottom", false, {0, 500, 100, 530}, -1, true, 0, 430},
        {"longer than the visible part: its top comes to the top", false, {0, 320, 100, 600}, -1, true, 0, 320},
        {"right of the visible part", false, {500, 330, 550, 360}, -1, true, 350, 300},
        {"below, in units of 20 pixels", false, {0, 500, 100, 530}, 20, true, 0, 21},
        {"in a group: the scroll view two levels further up", true, {10, 50, 100, 70}, -1, true, 0, 570},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        view->setHorizontalPosition(0);
        view->setUnits(-1, c.unit);
        view->setVerticalPosition(c.unit > 0 ? 300 / c.unit : 300);
        deliver();
        UView* row = addRow(c.inGroup ? group : target, c.frame);
        EXPECT_EQ(row->scrollRectIntoView(FTypes::Rect(0, 0, row->getWidth(), row->getHeight())), c.scrolled);
        deliver();
        EXPECT_EQ(view->getHorizontalPosition(), c.horizontal);
        EXPECT_EQ(view->getVerticalPosition(), c.vertical);
        const int32_t unit = c.unit > 0 ? c.unit : 1;
        EXPECT_EQ(target->getRect().left, -c.horizontal);
        EXPECT_EQ(target->getRect().top, -c.vertical * unit);
        row->getParent()->removeChild(row);
        row->release();
    }
}

TEST_F(ScrollIntoViewTest, PageKeysOnARowPageTheScrollView)
{
    constexpr uint8_t kPageUp = 15;
    constexpr uint8_t kPageDown = 16;
    constexpr uint8_t kShift = 0x1;
    struct Case
    {
        const char* name;
        bool inGroup;
        UKeyCode key;
        int32_t from;
        bool handled;
        int32_t to;
    };
    // A page is the client height less a tenth: 90 pixels.
    const Case cases[] = {
        {"page down", false, UKeyCode(0, kPageDown), 300, true, 390},
        {"page up", false, UKeyCode(0, kPageUp), 300, true, 210},
        {"page down stops at the end", false, UKeyCode(0, kPageDown), 850, true, 900},
        {"page up stops at the start", false, UKeyCode(0, kPageUp), 40, true, 0},
        {"page down from a row in a group", true, UKeyCode(0, kPageDown), 300, true, 390},
        {"with a modifier the key is not for scrolling", false, UKeyCode(0, kPageDown, kShift), 300, false, 300},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        view->setVerticalPosition(c.from);
        deliver();
        UView* row = addRow(c.inGroup ? group : target, FTypes::Rect(0, 20, 100, 40));
        EXPECT_EQ(row->onKeyDown(c.key), c.handled);
        deliver();
        EXPECT_EQ(view->getVerticalPosition(), c.to);
        EXPECT_EQ(target->getRect().top, -c.to);
        row->getParent()->removeChild(row);
        row->release();
    }
}
