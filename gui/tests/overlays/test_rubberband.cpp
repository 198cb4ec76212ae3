// The rubber band: how the rectangle follows the mouse in each mode (edges
// with and without swapping, line, move within the limits), the overlay that
// bands of one window share and that closes with the last of them, drawing
// once per point, the full clear after a scroll, and a band dragged out by
// script over a scroll view.

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/messaging/fmessenger.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmref.h"
#include "gui/overlays/urubberband.h"
#include "gui/schemes/uscheme.h"
#include "gui/scroll/uscrollview.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/views/udrawport.h"
#include "gui/windows/utransparentwindow.h"
#include "platform/windows/platformwindow.h"

namespace
{

using Rect = FTypes::Rect;
using Point = FTypes::Point;

std::string text(const Rect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

Rect bandRect(const URubberBand& band)
{
    Rect r;
    band.getRect(r);
    return r;
}

TEST(RubberBandTracking, EdgesLinesAndLimits)
{
    struct Case
    {
        const char* name;
        uint16_t mode;
        Rect start;
        Rect limits;
        std::vector<Point> moves;
        uint16_t modeAfter;
        Rect expected;
    };
    const Rect open(-2147483647, -2147483647, 2147483647, 2147483647);
    const Case cases[] = {
        {"selection crosses left", 0x8028, {100, 100, 100, 100}, open, {{60, 140}}, 0x8024, {60, 100, 100, 140}},
        {"no swapping stops at the edge", 0x28, {100, 100, 100, 100}, open, {{60, 140}}, 0x28, {100, 100, 100, 140}},
        {"selection crosses up", 0x8028, {100, 100, 100, 100}, open, {{140, 60}}, 0x8018, {100, 60, 140, 100}},
        {"swapped band follows on",
         0x8028,
         {100, 100, 100, 100},
         open,
         {{60, 140}, {20, 150}},
         0x8024,
         {20, 100, 100, 150}},
        {"clipped to the limits",
         0x8028,
         {100, 100, 100, 100},
         {0, 0, 120, 130},
         {{200, 200}},
         0x8028,
         {100, 100, 120, 130}},
        {"line", 0x1, {10, 20, 10, 20}, open, {{50, 70}, {5, 6}}, 0x1, {10, 20, 5, 6}},
        // The lower limit applies first, then the upper: a band wider than
        // its limits ends at their right edge.
        {"move wider than the limits", 0x2, {10, 10, 160, 60}, {0, 0, 100, 200}, {{50, 30}}, 0x2, {-50, 30, 100, 80}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UView view(Rect(0, 0, 300, 300));
        URubberBand band(&view, c.start, Point(c.start.left, c.start.top), c.mode);
        band.setLimits(c.limits);
        for (const Point& p : c.moves)
            band.track(p);
        EXPECT_EQ(band.getMode(), c.modeAfter);
        EXPECT_EQ(text(bandRect(band)), text(c.expected));
    }
}

TEST(RubberBandTracking, AMovedBandNeverLeavesItsLimits)
{
    UView view(Rect(0, 0, 300, 300));
    URubberBand band(&view, Rect(10, 10, 60, 60), Point(30, 30), URubberBand::kMove);
    band.setLimits(Rect(0, 0, 200, 200));
    const Point moves[] = {{1000, 1000}, {-500, 30}, {100, -400}, {-9000, 9000}, {120, 130}};
    for (const Point& p : moves)
    {
        band.track(p);
        const Rect r = bandRect(band);
        SCOPED_TRACE(text(r));
        EXPECT_EQ(r.right - r.left, 50);
        EXPECT_EQ(r.bottom - r.top, 50);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, 200);
        EXPECT_LE(r.bottom, 200);
    }
    // Inside the limits the grab point stays under the mouse.
    EXPECT_EQ(text(bandRect(band)), "100,110,150,160");
}

// ----- on a window ----------------------------------------------------------------------

// Hears when an overlay goes.
class GoneRecorder : public CmObject
{
public:
    void update(CmObject*, int32_t message) override
    {
        if (message == UView::kDestroyed)
            ++gone;
    }
    int32_t gone = 0;
};

uint32_t pixelAt(UTransparentWindow* overlay, int32_t x, int32_t y)
{
    cairo_surface_t* surface = overlay->getNativeWindow()->getSurface();
    cairo_surface_flush(surface);
    const uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

uint32_t alphaAt(UTransparentWindow* overlay, int32_t x, int32_t y)
{
    return pixelAt(overlay, x, y) >> 24;
}

// Paints a mark at the overlay point, as a stale band would leave.
void mark(UTransparentWindow* overlay, int32_t x, int32_t y)
{
    cairo_surface_t* surface = overlay->getNativeWindow()->getSurface();
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 1, 0, 0, 1);
    cairo_rectangle(cr, x, y, 4, 4);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(surface);
}

class RubberBandWindowTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        ControlWindow::SetUp();
        scheme->initColors();
        previous = UScheme::setCurrentScheme(scheme.get());
        content = new UView(Rect(10, 10, 290, 190));
        window->addChild(content);
    }
    // Scrolling in a shown window posts "triggerMouseMove" to the
    // controller: it is delivered before the controller goes.
    void TearDown() override
    {
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->dispatchPosted();
        UScheme::setCurrentScheme(previous);
        ControlWindow::TearDown();
        EXPECT_EQ(URubberBand::getConnectionCount(), 0);
    }
    // The overlay pixel over the view's local point.
    static Point onOverlay(UView* view, int32_t x, int32_t y)
    {
        Point p(x, y);
        view->localToWindow(p);
        return p;
    }

    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    UScheme* previous = nullptr;
    UView* content = nullptr;
};

TEST_F(RubberBandWindowTest, BandsOfAWindowShareOneOverlayThatClosesWithTheLast)
{
    auto* first = new URubberBand(content, Rect(5, 5, 5, 5), Point(5, 5), URubberBand::kSelection);
    UTransparentWindow* overlay = first->getOverlay();
    ASSERT_NE(overlay, nullptr);
    GoneRecorder recorder;
    overlay->addDependent(&recorder);
    auto* second = new URubberBand(window, Rect(0, 0, 0, 0), Point(0, 0), URubberBand::kLine);
    auto* copy = static_cast<URubberBand*>(second->clone());
    EXPECT_EQ(second->getOverlay(), overlay);
    EXPECT_EQ(copy->getOverlay(), overlay);
    EXPECT_EQ(URubberBand::getConnectionCount(), 1);

    // Any order: the overlay lasts while a band holds it.
    second->release();
    first->release();
    EXPECT_EQ(recorder.gone, 0);
    EXPECT_EQ(URubberBand::getConnectionCount(), 1);
    copy->release();
    EXPECT_EQ(recorder.gone, 1);
    EXPECT_EQ(URubberBand::getConnectionCount(), 0);

    // A new band makes a new overlay.
    URubberBand again(content, Rect(5, 5, 5, 5), Point(5, 5), URubberBand::kSelection);
    EXPECT_EQ(URubberBand::getConnectionCount(), 1);
}

TEST_F(RubberBandWindowTest, TrackingToTheSamePointDrawsOnce)
{
    URubberBand band(content, Rect(20, 20, 20, 20), Point(20, 20), URubberBand::kSelection);
    UTransparentWindow* overlay = band.getOverlay();
    const Point inside = onOverlay(content, 40, 40);
    band.track(Point(60, 60));
    ASSERT_TRUE(band.isDrawn());
    const uint32_t fill = pixelAt(overlay, inside.x, inside.y);
    EXPECT_GT(fill >> 24, 0u) << "the fill";

    // Without a scheme the fill would be black: a second drawing shows.
    UScheme::setCurrentScheme(nullptr);
    band.track(Point(60, 60));
    EXPECT_EQ(pixelAt(overlay, inside.x, inside.y), fill) << "not drawn again";

    // A hidden band at the same point comes back.
    band.hide();
    EXPECT_FALSE(band.isDrawn());
    EXPECT_EQ(alphaAt(overlay, inside.x, inside.y), 0u);
    band.track(Point(60, 60));
    EXPECT_NE(pixelAt(overlay, inside.x, inside.y), fill);
    EXPECT_GT(alphaAt(overlay, inside.x, inside.y), 0u);

    // Hiding clears the band's area (grown by a pixel for the strokes).
    const Point corner = onOverlay(content, 60, 60);
    band.hide();
    EXPECT_EQ(alphaAt(overlay, inside.x, inside.y), 0u);
    EXPECT_EQ(alphaAt(overlay, corner.x, corner.y), 0u);
}

TEST_F(RubberBandWindowTest, ScrollingClearsTheWholeOverlayAtTheNextDrawing)
{
    UView* target = new UView(Rect(0, 0, 1000, 1000));
    UScrollView* scroller = new UScrollView(Rect(0, 0, 200, 150), 0, target, 0);
    content->addChild(scroller);
    FDependencies::getInstance()->deliverDeferred(nullptr);
    URubberBand band(target, Rect(20, 20, 20, 20), Point(20, 20), URubberBand::kSelection);
    UTransparentWindow* overlay = band.getOverlay();
    band.track(Point(60, 60));
    EXPECT_FALSE(band.isClearAllPending());

    // Something stale away from the band: only a full clear removes it.
    const Point stale = onOverlay(target, 150, 120);
    mark(overlay, stale.x, stale.y);
    band.track(Point(70, 70));
    EXPECT_GT(alphaAt(overlay, stale.x + 1, stale.y + 1), 0u);

    scroller->setVerticalPosition(30);
    FDependencies::getInstance()->deliverDeferred(nullptr);
    EXPECT_TRUE(band.isClearAllPending());
    band.track(Point(80, 80));
    EXPECT_FALSE(band.isClearAllPending());
    EXPECT_EQ(alphaAt(overlay, stale.x + 1, stale.y + 1), 0u);
}

// Drags out a selection band from the click while the button is down.
class SelectingView : public UView
{
public:
    using UView::UView;
    bool onMouseDown(const Point& where) override
    {
        auto band = CmRef<URubberBand>::adopt(
            new URubberBand(this, Rect(where.x, where.y, where.x, where.y), where, URubberBand::kSelection));
        PlatformInputScript::TrackingGuard guard;
        while (getMouseButtons() != 0 && guard.pass())
        {
            UController::get()->processEvents();
            Point mouse;
            getMousePosition(mouse);
            band->track(mouse);
            if (onRound)
                onRound(*band);
        }
        band->getRect(selected);
        band->hide();
        return true;
    }
    std::function<void(URubberBand&)> onRound;
    Rect selected;
};

TEST_F(RubberBandWindowTest, AScriptedDragDrawsABandOverAScrollView)
{
    auto* target = new SelectingView(Rect(0, 0, 600, 600));
    UScrollView* scroller = new UScrollView(Rect(0, 0, 260, 160), 0, target, 0);
    content->addChild(scroller);
    FDependencies::getInstance()->deliverDeferred(nullptr);
    window->invalidate();
    window->redraw();
    PlatformInputScript::push(
        {at(target, 0, 1, 30, 120), at(target, 10, 1, 90, 60), at(target, 20, 1, 150, 40), at(target, 30, 0, 150, 40)});
    press();
    bool pictured = false;
    target->onRound = [&](URubberBand& band)
    {
        if (pictured || !band.isDrawn())
            return;
        Rect r;
        band.getRect(r);
        if (r.right != 150)
            return;
        // The band is drawn on an overlay window of its own.
        EXPECT_NE(band.getOverlay()->getNativeWindow()->getSurface(), nullptr);
        pictured = true;
    };
    target->onMouseDown(Point(30, 120));
    EXPECT_TRUE(pictured);
    EXPECT_EQ(text(target->selected), "30,40,150,120");
}

}  // namespace
