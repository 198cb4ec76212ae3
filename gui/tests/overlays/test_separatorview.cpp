// The splitter: the gap it makes between its two views and the attachments
// it sets, scripted drags (live and with the ghost bar) within the limits,
// chained separators, the bar keeping the limits on a window resize, the
// cursors, and the state kept through the settings file (a damaged or
// mismatched state changes nothing).

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "io/settings/defaults/applicationname.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "gui/cursors/ucursor.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/drawing/ubrush.h"
#include "gui/overlays/useparatorview.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/windows/windowtesthelpers.h"
#include "gui/views/udrawport.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "base/attributes/fattributes.h"
#include "platform/events/platforminputscript.h"
#include "platform/files/platformfolders.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/tempfolder.h"

namespace
{

using Rect = FTypes::Rect;

// Flattens a rectangle to "left,top,right,bottom", so one string comparison checks all four edges
// and a failure prints both rectangles in full. The damaged-state test also joins three of these
// with "|" into a single snapshot of the layout.
std::string text(const Rect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// ----- construction ----------------------------------------------------------------------

TEST(SeparatorConstruction, GapArithmeticAndAttachments)
{
    struct Case
    {
        const char* name;
        // In the cases below 0x1 stacks the views and its absence puts them side by side, 0x8 and
        // 0x10 hold the first or second view's edge still while the gap is made, 0x20 hands growth
        // to the first view, and 0x100 asks for the thin bar.
        int32_t options;
        Rect first, second;
        // The bar fills exactly what is left between the two adjusted views. Two views sharing the
        // work give 2 pixels each, so 98 to 102; one view giving way alone loses the full 5, so 95
        // to 100 when the second is kept.
        Rect firstAfter, secondAfter, bar;
        uint32_t firstAttach, secondAttach;
    };
    // The view that takes the growth is expected to have the whole attachment mask; its partner
    // gets a smaller set that depends on the axis and on which side it lies.
    constexpr uint32_t all = UView::kAttachMask;
    const Case cases[] = {
        // No gap: each edge moves 2, a 4-pixel gap (not 5).
        {"stacked, touching",
         0x1,
         {0, 0, 200, 100},
         {0, 100, 200, 200},
         {0, 0, 200, 98},
         {0, 102, 200, 200},
         {0, 98, 200, 102},
         0x700,
         all},
        // 10 pixels of overlap: the second view moves down by 10, then by 5.
        {"stacked, overlap, keep first",
         0x1 | 0x8,
         {0, 0, 200, 100},
         {0, 90, 200, 190},
         {0, 0, 200, 100},
         {0, 105, 200, 190},
         {0, 100, 200, 105},
         0x700,
         all},
        {"stacked, keep second",
         0x1 | 0x10,
         {0, 0, 200, 100},
         {0, 100, 200, 200},
         {0, 0, 200, 95},
         {0, 100, 200, 200},
         {0, 95, 200, 100},
         0x700,
         all},
        {"stacked, thin",
         0x1 | 0x100,
         {0, 0, 200, 100},
         {0, 100, 200, 200},
         {0, 0, 200, 99},
         {0, 101, 200, 200},
         {0, 99, 200, 101},
         0x700,
         all},
        // A gap wide enough is kept; the bar spans the views' overlap.
        {"stacked, wide gap",
         0x1,
         {10, 0, 200, 100},
         {0, 110, 190, 200},
         {10, 0, 200, 100},
         {0, 110, 190, 200},
         {10, 100, 190, 110},
         0x700,
         all},
        {"stacked, first takes growth",
         0x1 | 0x20,
         {0, 0, 200, 100},
         {0, 100, 200, 200},
         {0, 0, 200, 98},
         {0, 102, 200, 200},
         {0, 98, 200, 102},
         all,
         0xD00},
        // A first view below its limit of 35 after the gap is made: the bar
        // moves at once to keep it, both views moving with it.
        {"stacked, keep second, first below its limit",
         0x1 | 0x10,
         {0, 0, 200, 30},
         {0, 30, 200, 100},
         {0, 0, 200, 35},
         {0, 40, 200, 100},
         {0, 35, 200, 40},
         0x700,
         all},
        {"side by side",
         0,
         {0, 0, 100, 200},
         {100, 0, 200, 200},
         {0, 0, 98, 200},
         {102, 0, 200, 200},
         {98, 0, 102, 200},
         0xB00,
         all},
        {"side by side, first takes growth",
         0x20,
         {0, 0, 100, 200},
         {100, 0, 200, 200},
         {0, 0, 98, 200},
         {102, 0, 200, 200},
         {98, 0, 102, 200},
         all,
         0xE00},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CmRef<UView> first = CmRef<UView>::adopt(new UView(c.first));
        CmRef<UView> second = CmRef<UView>::adopt(new UView(c.second));
        // The constructor alone does the work being tested: it resizes both views and sets their
        // attachments before any window or parent exists. The null last argument means no film
        // strip, so the bar uses its own thickness.
        CmRef<USeparatorView> bar =
            CmRef<USeparatorView>::adopt(new USeparatorView(first.get(), second.get(), c.options, nullptr));
        EXPECT_EQ(text(first->getRect()), text(c.firstAfter));
        EXPECT_EQ(text(second->getRect()), text(c.secondAfter));
        EXPECT_EQ(text(bar->getRect()), text(c.bar));
        // The bar's place along its axis: its top when stacked, else its left.
        EXPECT_EQ(bar->getPosition(), (c.options & 0x1) ? c.bar.top : c.bar.left);
        EXPECT_EQ(first->getAttachment(), c.firstAttach);
        EXPECT_EQ(second->getAttachment(), c.secondAttach);
        // The bar travels with the view that does not grow: the second one when 0x20 gives growth
        // to the first, otherwise the first.
        EXPECT_EQ(bar->getAttachment(), (c.options & 0x20) ? c.secondAttach : c.firstAttach);
        EXPECT_TRUE(bar->getFlags() & UView::kKeepsState);
        // The bar counts the views it separates as its own, but not itself.
        EXPECT_TRUE(bar->containsView(first.get()));
        EXPECT_FALSE(bar->containsView(bar.get()));
    }
}

// With a strip the gap takes the strip's size across the bar: its height of 8 for stacked views,
// its width of 6 side by side. Views touching at 100 move 4 each, giving 96 to 104. A 10-pixel gap
// from 100 to 110 is too wide for 6, so both views grow by 2 and the bar lies at 102 to 108.
TEST(SeparatorConstruction, AFilmStripMakesTheGapItsOwnSize)
{
    struct Case
    {
        const char* name;
        int32_t options;
        Rect first, second;
        Rect bar;
    };
    // The strip is 6 wide and 8 high.
    const Case cases[] = {
        {"stacked, touching", 0x1, {0, 0, 200, 100}, {0, 100, 200, 200}, {0, 96, 200, 104}},
        {"stacked, keep first", 0x1 | 0x8, {0, 0, 200, 100}, {0, 100, 200, 200}, {0, 100, 200, 108}},
        {"stacked, keep second, overlap", 0x1 | 0x10, {0, 0, 200, 100}, {0, 90, 200, 200}, {0, 82, 200, 90}},
        // A wider gap narrows to the strip's width.
        {"side by side, wide gap", 0, {0, 0, 100, 200}, {110, 0, 200, 200}, {102, 0, 108, 200}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CmRef<UDIBitmap> source = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(6, 8), 32));
        CmRef<UFilmStrip> strip = CmRef<UFilmStrip>::adopt(new UFilmStrip(source.get(), 1, true, 100, 0));
        CmRef<UView> first = CmRef<UView>::adopt(new UView(c.first));
        CmRef<UView> second = CmRef<UView>::adopt(new UView(c.second));
        {
            // The bar lives in an inner block so that it is destroyed before the strip's reference
            // count is read the second time.
            CmRef<USeparatorView> bar =
                CmRef<USeparatorView>::adopt(new USeparatorView(first.get(), second.get(), c.options, strip.get()));
            EXPECT_EQ(text(bar->getRect()), text(c.bar));
            // One check serves both axes: the first view must end where the bar begins, at its
            // bottom when stacked or at its right side when side by side.
            EXPECT_TRUE(first->getRect().bottom == c.bar.top || first->getRect().right == c.bar.left);
            // One reference is the test's own, the other is held by the separator.
            EXPECT_EQ(strip->getRefCount(), 2);
        }
        EXPECT_EQ(strip->getRefCount(), 1) << "the separator let its strip go";
    }
}

// Options 0x3 make the second limit come from the first view: 120 is that view's width, while the
// second view is 80 wide. Setting the second limit to 10 therefore has no effect, whereas the
// first limit is an ordinary value and accepts 10.
TEST(SeparatorConstruction, LimitsTakenFromTheOtherViewIgnoreTheirSetter)
{
    CmRef<UView> first = CmRef<UView>::adopt(new UView(Rect(0, 0, 120, 100)));
    CmRef<UView> second = CmRef<UView>::adopt(new UView(Rect(0, 100, 80, 200)));
    CmRef<USeparatorView> bar =
        CmRef<USeparatorView>::adopt(new USeparatorView(first.get(), second.get(), 0x3, nullptr));
    EXPECT_EQ(bar->getSecondLimit(), 120);
    bar->setSecondLimit(10);
    bar->setFirstLimit(10);
    EXPECT_EQ(bar->getSecondLimit(), 120);
    EXPECT_EQ(bar->getFirstLimit(), 10);
}

// ----- in a window --------------------------------------------------------------------------

// A view filled with one colour, so that a snapshot shows the split.
class FilledView : public UView
{
public:
    // The parameter hides the member of the same name; in the initializer the outer rgb is the
    // member and the inner one the parameter.
    FilledView(const Rect& frame, uint32_t rgb) : UView(frame), rgb(rgb) {}
    // Fills the client area first and then passes on to UView::draw, so whatever the base draws
    // lands on top of the colour.
    bool draw(const Rect& update) override
    {
        UDrawPort port(this);
        port.setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(rgb)));
        port.fillRect(getClientRect());
        return UView::draw(update);
    }
    uint32_t rgb;
};

// Gives each test a controller, a shown 300 by 300 window and a recording controller in log. The
// window is disposed in TearDown, before the members are destroyed, so log outlives the window
// that points to it.
class SeparatorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed 1024 by 768 screen holds the whole window, so the scripted screen coordinates do
        // not depend on the machine running the test.
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        window = new UDocWindow(Rect(100, 100, 400, 400), UWindow::kSizable, "split");
        window->setController(&log);
        window->show();
        window->setDeferDrawing(false);
    }
    void TearDown() override
    {
        // A test may dispose the window itself and set the pointer to null, as the settings round
        // trip does; SetUp may also stop before making one.
        if (window)
            window->dispose();
        // The hooks are put back after the window has gone, so its disposal still runs with those
        // the test used. The controller goes last, after the window that was made under it.
        UWindowHooks::get() = savedHooks;
        delete controller;
    }
    // Two views stacked over the window's 300 x 300 content and the bar.
    USeparatorView* split(int32_t options, int32_t at = 150)
    {
        // The views touch at the given line and the separator then opens the gap there. With the
        // default of 150 the top view ends at 148, the bar covers 148 to 152 and the bottom view
        // starts at 152; many numbers in the tests below start from these. top and bottom refer to
        // the latest split.
        top = new FilledView(Rect(0, 0, 300, at), 0x6080A0);
        bottom = new FilledView(Rect(0, at, 300, 300), 0xA08060);
        window->addChild(top);
        window->addChild(bottom);
        auto* bar = new USeparatorView(top, bottom, options, nullptr);
        window->addChild(bar);
        return bar;
    }
    // Presses on the bar, moves by dy in steps and releases there.
    static void drag(USeparatorView* bar, std::vector<int32_t> moves)
    {
        // One pixel down is inside even the thin bar, which is 2 high. The point is turned into
        // screen coordinates before the drag, while the bar is still at its starting place.
        FTypes::Point at(10, 1);
        bar->localToScreen(at);
        PlatformInputScript::push({0, 1, at.x, at.y, 0});
        uint64_t time = 0;
        // Moves are offsets from the press, not from the step before: {10, 20} ends 20 pixels
        // down, not 30. The list must not be empty, because the release below reads its last
        // entry.
        for (int32_t dy : moves)
            PlatformInputScript::push({time += 5, 1, at.x, at.y + dy, 0});
        // The release repeats the last position, so letting go adds no further movement.
        PlatformInputScript::push({time + 5, 0, at.x, at.y + moves.back(), 0});
        // The press applies now, as the click that starts the drag did.
        const int32_t queued = PlatformInputScript::remaining();
        // Advances until the press has left the queue, however many calls that takes. The button
        // is then already down when the bar's handler starts, and the moves and the release are
        // still waiting to be consumed.
        while (PlatformInputScript::remaining() == queued)
            PlatformInputScript::advance();
        // The handler is called directly and runs the whole drag before it returns, so callers can
        // check the final layout straight after drag().
        EXPECT_TRUE(bar->onMouseDown(FTypes::Point(10, 1)));
        // The drag must end because the button was released, not because the tracking guard cut a
        // loop that would not stop.
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);
    }

    PlatformScreens::Scope screens;
    // Copied when the fixture is constructed, before SetUp and the test body can change the hooks.
    UWindowHooks savedHooks = UWindowHooks::get();
    UController* controller = nullptr;
    UDocWindow* window = nullptr;
    UView* top = nullptr;
    UView* bottom = nullptr;
    TestController log;
};

TEST_F(SeparatorWindowTest, ADragKeepsTheBarWithinTheLimits)
{
    struct Case
    {
        const char* name;
        int32_t options;
        std::vector<int32_t> moves;
        // A normal bar starts at 148, so a drag of 20 ends at 168; the thin bar starts at 149, so
        // -20 gives 129. Far moves end at the limit instead: 35 at the top, and 300 - 35 = 265 at
        // the bottom.
        int32_t barTop;
    };
    const Case cases[] = {
        {"live, down a little", 0x1 | 0x40, {10, 20}, 168},
        {"ghost, down a little", 0x1, {10, 20}, 168},
        // The leading edge stays 35 below the first view's top and 35 above
        // the second view's bottom.
        {"live, far up", 0x1 | 0x40, {-60, -500}, 35},
        {"ghost, far down", 0x1, {500}, 265},
        {"thin, invisible but draggable", 0x1 | 0x100 | 0x40, {-20}, 129},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformInputScript::Scope script;
        // The window is shared by all cases, so the previous split and the recorded names are
        // cleared first; otherwise old views would remain and the names would pile up.
        window->removeAll();
        log.names.clear();
        USeparatorView* bar = split(c.options);
        // The thickness is 4 for a normal bar and 2 for a thin one. It is read before the drag so
        // the check below also shows that the bar kept its size.
        const int32_t thickness = bar->getHeight();
        drag(bar, c.moves);
        EXPECT_EQ(bar->getRect().top, c.barTop);
        EXPECT_EQ(top->getRect().bottom, c.barTop);
        // The limit is measured from the bar's top, so in the far down case the second view starts
        // at 265 + 4 = 269 and keeps 31 pixels.
        EXPECT_EQ(bottom->getRect().top, c.barTop + thickness);
        EXPECT_EQ(bottom->getRect().bottom, 300);
        // A drag reports one begin and one end however many moves it contains, and the ghost bar
        // reports the same as the live one.
        EXPECT_EQ(log.names, (std::vector<std::string>{"Begin Manipulation", "End Manipulation"}));
        EXPECT_FALSE(bar->getOptions() & USeparatorView::kDragging);
    }
}

TEST_F(SeparatorWindowTest, TheGhostBarMovesAloneUntilRelease)
{
    PlatformInputScript::Scope script;
    USeparatorView* bar = split(0x1);
    FTypes::Point at(10, 1);
    bar->localToScreen(at);
    // The release comes long after the move, at 400 against 5, which leaves time for idle passes
    // while the button is still down and the ghost is away from the bar.
    PlatformInputScript::push({{0, 1, at.x, at.y, 0}, {5, 1, at.x, at.y + 30, 0}, {400, 0, at.x, at.y + 30, 0}});
    while (PlatformInputScript::remaining() == 3)
        PlatformInputScript::advance();
    const int32_t before = top->getRect().bottom;
    // An idle pass in the middle of the drag sees the old layout.
    int32_t seenDuringDrag = -1;
    // Lives on the stack, so addRef and release return a constant and never delete it. A local
    // struct cannot use the test's local variables, which is why the view and the result are
    // passed in as pointers.
    struct Probe : IIdleHandler
    {
        int32_t queryInterface(const FUID&, void** object) override
        {
            *object = nullptr;
            return kNoInterface;
        }
        int32_t addRef() override { return 1; }
        int32_t release() override { return 1; }
        void onIdle() override
        {
            // Records only while the button is down; a pass after the release would see the new
            // layout and overwrite the value.
            if (PlatformInput::get().buttons != 0)
                *seen = view->getRect().bottom;
        }
        UView* view = nullptr;
        int32_t* seen = nullptr;
    } probe;
    probe.view = top;
    probe.seen = &seenDuringDrag;
    controller->addIdleHandler(&probe);
    EXPECT_TRUE(bar->onMouseDown(FTypes::Point(10, 1)));
    // Must come off the controller before the probe goes out of scope, or the controller would
    // keep a pointer to a dead object.
    controller->removeIdleHandler(&probe);
    // This also proves that an idle pass ran during the drag: without one the value would still be
    // -1.
    EXPECT_EQ(seenDuringDrag, before);
    // The release applies the whole distance at once: 148 becomes 178.
    EXPECT_EQ(top->getRect().bottom, before + 30);
    // Any disabling of screen updates during the ghost drag must be balanced by the time it ends.
    EXPECT_EQ(PlatformWindow::getScreenUpdatesDisabled(), 0);

    // For people: the split after the drag, the bar drawn by the scheme.
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    scheme->initColors();
    UScheme* previous = UScheme::setCurrentScheme(scheme.get());
    window->invalidate();
    window->redraw();
    // The previous scheme returns before the local reference lets go of this one, so the current
    // scheme never points to a released object.
    UScheme::setCurrentScheme(previous);
}

TEST_F(SeparatorWindowTest, AThinBarDrawsNothing)
{
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    scheme->initColors();
    UScheme* previous = UScheme::setCurrentScheme(scheme.get());
    // The bottom row of the gap (a normal bar's lower frame line).
    auto gapPixel = [this](int32_t options)
    {
        window->removeAll();
        USeparatorView* bar = split(options);
        window->invalidate();
        window->redraw();
        // The last row of the bar: window row 150 for the thin bar at 149 to 151, row 151 for the
        // normal one at 148 to 152.
        FTypes::Point at(150, bar->getHeight() - 1);
        bar->localToWindow(at);
        cairo_surface_t* surface = window->getNativeWindow()->getSurface();
        // Cairo requires a flush before the pixels are read directly, so that pending drawing has
        // reached memory.
        cairo_surface_flush(surface);
        // The stride counts bytes, so the row is found with a byte pointer and only then read as
        // 32-bit pixels.
        const uint8_t* row = cairo_image_surface_get_data(surface) + at.y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[at.x];
    };
    const uint32_t background = gapPixel(0x1 | 0x100);
    // With the split removed and the window redrawn, the same spot shows the bare window, which is
    // what the thin bar's gap must match.
    window->removeAll();
    window->invalidate();
    window->redraw();
    cairo_surface_t* surface = window->getNativeWindow()->getSurface();
    const uint8_t* row = cairo_image_surface_get_data(surface) + 150 * cairo_image_surface_get_stride(surface);
    EXPECT_EQ(background, reinterpret_cast<const uint32_t*>(row)[150]) << "the window's own background";
    EXPECT_NE(gapPixel(0x1), background) << "a normal bar draws its frame";
    UScheme::setCurrentScheme(previous);
}

TEST_F(SeparatorWindowTest, ChainedSeparatorsMoveTogetherUpwards)
{
    PlatformInputScript::Scope script;
    // Three stacked views of 100 and two chained live bars.
    UView* a = new UView(Rect(0, 0, 300, 100));
    UView* b = new UView(Rect(0, 100, 300, 200));
    UView* c = new UView(Rect(0, 200, 300, 300));
    for (UView* view : {a, b, c})
        window->addChild(view);
    // Stacked, live and chained: with 0x80 a bar that is pushed up takes the one above it along.
    constexpr int32_t options = 0x1 | 0x40 | 0x80;
    // The order matters for the starting numbers: the upper bar trims b to 102 to 200, then the
    // lower one trims it to 102 to 198. The bars therefore start at 98 and 198, and b is 96 high.
    auto* upper = new USeparatorView(a, b, options, nullptr);
    auto* lower = new USeparatorView(b, c, options, nullptr);
    window->addChild(upper);
    window->addChild(lower);
    const int32_t upperTop = upper->getRect().top;
    const int32_t lowerTop = lower->getRect().top;
    const int32_t middle = b->getHeight();

    drag(lower, {-10, -20});
    EXPECT_EQ(lower->getRect().top, lowerTop - 20);
    EXPECT_EQ(upper->getRect().top, upperTop - 20);
    EXPECT_EQ(b->getHeight(), middle) << "the middle view moves whole";

    // Far up: the top-most view stops at its limit.
    drag(lower, {-400});
    EXPECT_EQ(a->getHeight(), 35);
    EXPECT_EQ(b->getHeight(), middle);
}

TEST_F(SeparatorWindowTest, AResizeMovesTheBarToKeepTheSecondViewsLimit)
{
    struct Case
    {
        const char* name;
        int32_t firstLimit;
        int32_t shrink;
        int32_t firstHeight;
    };
    const Case cases[] = {
        // The second view (148 high) would be 25 high: the bar moves up 10.
        {"room above", 35, 123, 138},
        // It would be 48 high and the bar would take the first view below
        // its limit of 140: nothing moves.
        {"no room above", 140, 100, 148},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        window->removeAll();
        // The previous case shrank the window. Its size is restored after the old views are gone
        // and before the new split is laid out for 300 by 300.
        window->setSize(FTypes::Point(300, 300));
        USeparatorView* bar = split(0x1);
        bar->setFirstLimit(c.firstLimit);
        FTypes::Point size;
        window->getSize(size);
        // The bottom view takes growth and so absorbs the shrink. In the first case the height
        // becomes 177, which leaves it 177 - 152 = 25; it lacks 10 to its limit of 35, so the bar
        // goes from 148 to 138.
        window->setSize(FTypes::Point(size.x, size.y - c.shrink));
        EXPECT_EQ(top->getHeight(), c.firstHeight);
        // Whether or not the bar moved, the three must still meet without a gap or an overlap.
        EXPECT_EQ(bar->getRect().top, top->getRect().bottom);
        EXPECT_EQ(bottom->getRect().top, bar->getRect().bottom);
    }
}

TEST_F(SeparatorWindowTest, CursorFollowsTheAxisUnlessInert)
{
    struct Case
    {
        int32_t options;
        // The cursor number expected while the mouse is over the bar; -1 stands for no cursor at
        // all.
        int32_t cursor;
    };
    for (const Case& c : {Case{0x1, 9}, Case{0x0, 8}, Case{0x1 | 0x400, -1}})
    {
        SCOPED_TRACE(c.options);
        window->removeAll();
        USeparatorView* bar = split(c.options);
        // Starts from no cursor, so one left by an earlier case cannot pass for the result of this
        // one.
        controller->setCursor(nullptr, nullptr);
        bar->onMouseEnter(FTypes::Point(1, 1));
        CmRef<UCursor> expected = CmRef<UCursor>::adopt(c.cursor >= 0 ? UCursor::getCursor(c.cursor) : nullptr);
        // Compares pointers, not contents: the bar must have set the very object that getCursor
        // returns for this number.
        EXPECT_EQ(controller->getCurrentCursor(), expected.get());
        bar->onMouseLeave(FTypes::Point(1, 1));
        EXPECT_EQ(controller->getCurrentCursor(), nullptr);
    }
}

// ----- saved state ------------------------------------------------------------------------

class SeparatorStateTest : public SeparatorWindowTest
{
protected:
    // The folder override and application name are in place before the base makes the controller
    // and window, so settings go to the scratch folder rather than the user's own. A failed ASSERT
    // leaves SetUp at once, yet TearDown still runs, which the null checks there allow for.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        std::filesystem::create_directories(scratch.at("Prefs"));
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        previousName = getApplicationName();
        setApplicationName("OrveluneTests");
        SeparatorWindowTest::SetUp();
    }
    void TearDown() override
    {
        // The window goes first, while the settings pool and folders are still in use; its group
        // is removed afterwards so that the next test finds no stored state. The folders stop
        // last.
        SeparatorWindowTest::TearDown();
        if (FDefaultPool* pool = FDefaultPool::get())
            pool->removeGroup("UDocWindow", 0);
        setApplicationName(previousName.c_str());
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
    }
    // The base fixture's window lacks kRememberViews, so a test that needs stored views must make
    // its own window with this style.
    static constexpr uint32_t kStyle = UWindow::kSizable | UWindow::kRememberViews;
    orvtest::TempFolder scratch;
    std::string previousName;
};

TEST_F(SeparatorStateTest, TheSplitRoundTripsThroughTheSettingsFile)
{
    window->dispose();
    window = new UDocWindow(Rect(100, 100, 400, 400), kStyle, "split");
    USeparatorView* bar = split(0x1 | 0x40);
    window->show();
    // Moves the bar from 148 to 108, a place a fresh split would not produce, so the final checks
    // can tell restored from default.
    bar->moveBy(-40, true);
    window->dispose();
    // Cleared at once: if an assertion below ends the test early, TearDown must not dispose this
    // window a second time.
    window = nullptr;

    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_TRUE(pool->load());
    ASSERT_TRUE(pool->save(false));
    // Dropping the group from memory after saving forces readFile() to bring the state back from
    // disk; otherwise the values still in the pool could satisfy the test.
    pool->removeGroup("UDocWindow", 0);
    ASSERT_TRUE(pool->readFile());

    window = new UDocWindow(Rect(100, 100, 400, 400), kStyle, "split");
    // The new split starts at 148 again and is in place before show(), as in the first half, so
    // the stored state has matching views to apply to.
    bar = split(0x1 | 0x40);
    window->show();
    // 148 - 40 = 108 for the bar's top; without the restore this would read 0,0,300,148.
    EXPECT_EQ(text(top->getRect()), "0,0,300,108");
    EXPECT_EQ(text(bar->getRect()), "0,108,300,112");
    EXPECT_EQ(text(bottom->getRect()), "0,112,300,300");
}

TEST_F(SeparatorStateTest, ADamagedOrForeignStateChangesNothing)
{
    USeparatorView* bar = split(0x1);
    const std::string before = text(top->getRect()) + "|" + text(bar->getRect()) + "|" + text(bottom->getRect());
    // Returns a bare pointer that is passed straight to appendSubAttributes and not released here.
    auto rectTree = [](const Rect& r)
    {
        auto* tree = new FAttributes;
        URect(r).writeToAttributes(*tree);
        return tree;
    };
    // Builds a stored state by hand: an optional "Separator" rectangle, then one "TopLeft" entry
    // per first view and one "BottomRight" entry per second view. Leaving the separator out or
    // passing an empty list makes an incomplete state.
    auto state = [&](bool separator, Rect barRect, std::vector<Rect> firsts, std::vector<Rect> seconds)
    {
        CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
        if (separator)
        {
            URect stored(barRect);
            tree->storeObject("Separator", &stored);
        }
        for (const Rect& r : firsts)
            tree->appendSubAttributes("TopLeft", rectTree(r));
        for (const Rect& r : seconds)
            tree->appendSubAttributes("BottomRight", rectTree(r));
        return tree;
    };
    struct Case
    {
        const char* name;
        CmRef<FAttributes> tree;
    };
    // The starting point is a sound state with the bar at 60 to 64, spoiled in one respect per
    // case. In the last one the second view has just 6 pixels, from 64 to 70, far below its limit
    // of 35.
    const Case cases[] = {
        {"no separator", state(false, {}, {{0, 0, 300, 60}}, {{0, 64, 300, 300}})},
        {"bar of another thickness", state(true, {0, 60, 300, 70}, {{0, 0, 300, 60}}, {{0, 70, 300, 300}})},
        {"side by side bar", state(true, {60, 0, 64, 300}, {{0, 0, 60, 300}}, {{64, 0, 300, 300}})},
        {"no second views", state(true, {0, 60, 300, 64}, {{0, 0, 300, 60}}, {})},
        {"inverted rectangle", state(true, {0, 60, 300, 64}, {{0, 60, 300, 0}}, {{0, 64, 300, 300}})},
        {"no room for the limits", state(true, {0, 60, 300, 64}, {{0, 0, 300, 60}}, {{0, 64, 300, 70}})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(bar->readFromAttributes(*c.tree));
        // A refused state must leave all three rectangles alone, so it has to be judged before
        // anything moves. The same bar serves all cases, so a partial change would also show up in
        // the ones that follow.
        EXPECT_EQ(text(top->getRect()) + "|" + text(bar->getRect()) + "|" + text(bottom->getRect()), before);
    }

    // A stored bar beyond a limit is pulled back to it; extra stored views
    // are ignored.
    CmRef<FAttributes> far = state(true, {0, 10, 300, 14}, {{0, 0, 300, 10}, {5, 5, 6, 6}}, {{0, 14, 300, 300}});
    // Unlike the cases above, this state is accepted and corrected. The stored bar at 10 would
    // leave the first view 10 high, so it is moved to 35, keeps its 4 pixels and ends at 39, where
    // the second view now starts instead of at 14.
    EXPECT_TRUE(bar->readFromAttributes(*far));
    EXPECT_EQ(text(top->getRect()), "0,0,300,35");
    EXPECT_EQ(text(bar->getRect()), "0,35,300,39");
    EXPECT_EQ(text(bottom->getRect()), "0,39,300,300");
}

}  // namespace
