// The viewers' drag feedback: grab offset, placement and position for own
// and foreign drags, the outline kept below the top edge, the drawn area
// limited to the visible rectangle, a move that keeps the snapped position,
// one-axis drags, and a scripted drag whose outline and label are written
// as a composited window snapshot.

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "appframework/tests/tools/toolstesthelpers.h"
#include "appframework/tools/gdragfeedback.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/events/uhiview.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/utransparentwindow.h"
#include "platform/drag/platformdrag.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/tempfolder.h"

using toolstest::TestViewer;

namespace
{

cairo_surface_t* surfaceOf(GDragFeedback& feedback)
{
    UTransparentWindow* overlay = feedback.getOverlay().getOverlayWindow();
    if (!overlay)
        return nullptr;
    cairo_surface_t* surface = overlay->getNativeWindow()->getSurface();
    cairo_surface_flush(surface);
    return surface;
}

uint32_t pixelAt(cairo_surface_t* surface, int32_t x, int32_t y)
{
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    return pixels[y * (cairo_image_surface_get_stride(surface) / 4) + x];
}

void paintPixel(cairo_surface_t* surface, int32_t x, int32_t y)
{
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, x, y, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(surface);
}

void clearSurface(cairo_surface_t* surface)
{
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(surface);
}

// Drawn pixels on row y from x0 to x1 (exclusive).
int32_t drawnOnRow(cairo_surface_t* surface, int32_t y, int32_t x0, int32_t x1)
{
    int32_t count = 0;
    for (int32_t x = x0; x < x1; ++x)
        count += pixelAt(surface, x, y) != 0;
    return count;
}

class DragFeedbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController(1);
        handler = UCarbonEventHandler::get();
        handler->installApplicationHandlers();
        window = new UDocWindow(FTypes::Rect(40, 60, 440, 360), 0, "drag");
        window->show();
        window->setDeferDrawing(false);
        viewer = new TestViewer(FTypes::Rect(20, 30, 320, 250));
        window->addChild(viewer);
        other = new UView(FTypes::Rect(330, 30, 390, 90));
        window->addChild(other);
        // Label texts are measured through the measuring device.
        startuptables::acquireMeasuringDevice();
    }
    void TearDown() override
    {
        startuptables::releaseMeasuringDevice();
        window->dispose();
        handler->removeAllHandlers();
        delete controller;
    }
    FTypes::Point screen(UView* view, int32_t x, int32_t y)
    {
        FTypes::Point point(x, y);
        view->localToScreen(point);
        return point;
    }
    // Moves the pointer to (x, y) of the view and answers it in screen
    // coordinates.
    FTypes::Point pointTo(UView* view, int32_t x, int32_t y)
    {
        PlatformInputState state = PlatformInput::get();
        const FTypes::Point point = screen(view, x, y);
        state.x = point.x;
        state.y = point.y;
        PlatformInput::set(state);
        return point;
    }
    // A drag pack whose drag starts at (x, y) of the source view.
    UDragPack* startDrag(UView* source, int32_t x, int32_t y, uint16_t options = 0)
    {
        controller->setLastMousePosition(pointTo(source, x, y));
        return new UDragPack(text.get(), source, options);
    }
    DragStep stepAt(UView* view, int32_t x, int32_t y, bool down = true, double rest = 0.0, uint32_t modifiers = 0)
    {
        const FTypes::Point point = screen(view, x, y);
        DragStep step;
        step.input.x = point.x;
        step.input.y = point.y;
        step.input.buttons = down ? 1 : 0;
        step.input.modifiers = modifiers;
        step.restSeconds = rest;
        return step;
    }

    PlatformClock::ManualScope clock;
    PlatformScreens::Scope screens;
    PlatformInput::Scope input;
    CmRef<CmString> text = CmRef<CmString>::adopt(new CmString("Grand"));
    UController* controller = nullptr;
    UCarbonEventHandler* handler = nullptr;
    UDocWindow* window = nullptr;
    TestViewer* viewer = nullptr;
    UView* other = nullptr;
};

}  // namespace

TEST_F(DragFeedbackTest, GrabOffsetPlacementAndPositionFollowTheDragsOrigin)
{
    struct Case
    {
        const char* name;
        bool own;
        uint32_t viewerFlags;
        int32_t grid;
        bool hasBounds;
        FTypes::Point grab;
        FTypes::Point placement;
        FTypes::Point position;
    };
    // The drag starts at (20, 20); the selection covers (10, 10, 60, 40)
    // and the viewer's drag offset is (2, 0).
    const Case cases[] = {
        {"vertical offset kept", true, IViewerServices::kKeepsVerticalDragOffset, 0, true, {8, 10}, {2, 0}, {12, 10}},
        // Without the flag the outline's top is the snapped mouse itself.
        {"snapped top", true, 0, 8, true, {8, 4}, {2, 6}, {12, 16}},
        {"no selection bounds", true, 0, 8, false, {0, 0}, {0, 0}, {0, 0}},
        // A drag from elsewhere: the placement is the item's size.
        {"foreign", false, 0, 0, true, {0, 0}, {30, 12}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        viewer->viewerFlags = c.viewerFlags;
        viewer->grid = c.grid;
        viewer->hasBounds = c.hasBounds;
        viewer->bounds = FTypes::Rect(10, 10, 60, 40);
        viewer->dragOffset = FTypes::Point(2, 0);
        viewer->hasForeignBounds = true;
        viewer->foreignBounds = FTypes::Rect(5, 5, 35, 17);
        CmRef<UDragPack> pack = CmRef<UDragPack>::adopt(startDrag(c.own ? viewer : other, 20, 20));
        GDragFeedback feedback(viewer, pack.get());
        EXPECT_EQ(toolstest::pointText(feedback.getGrabOffset()), toolstest::pointText(c.grab));
        EXPECT_EQ(toolstest::pointText(feedback.getPlacement()), toolstest::pointText(c.placement));
        EXPECT_EQ(toolstest::pointText(feedback.getPosition()), toolstest::pointText(c.position));
        if (c.own && c.hasBounds)
        {
            EXPECT_TRUE(pack->getDragRect().equals(viewer->bounds)) << "the item rectangle is the selection's";
        }
    }
}

TEST_F(DragFeedbackTest, TheOutlineOfAnOwnDragNeverGoesAboveTheTop)
{
    viewer->viewerFlags = IViewerServices::kKeepsVerticalDragOffset;
    viewer->hasBounds = true;
    viewer->bounds = FTypes::Rect(10, 10, 60, 40);
    viewer->dragOffset = FTypes::Point(0, 5);
    CmRef<UDragPack> pack = CmRef<UDragPack>::adopt(startDrag(viewer, 20, 20));
    GDragFeedback feedback(viewer, pack.get());
    struct Case
    {
        int32_t mouseY;
        int32_t top;
    };
    // grab.y = 20 - 15 = 5; the outline lies placement.y = 5 above the
    // position.
    const Case cases[] = {{50, 40}, {13, 3}, {8, 0}, {-400, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mouseY);
        feedback.move(pack.get(), viewer, pointTo(viewer, 20, c.mouseY));
        FTypes::Rect outline;
        feedback.computeOutline(pack.get(), outline, false);
        EXPECT_EQ(outline.top, c.top);
        EXPECT_EQ(outline.bottom - outline.top, 30) << "the item's height";
    }
}

TEST_F(DragFeedbackTest, ALongLabelIsClippedToTheVisibleRectangleAndErasingStaysInside)
{
    FixtureFonts fonts;
    viewer->hasBounds = true;
    viewer->bounds = FTypes::Rect(10, 10, 60, 40);
    viewer->dragLabel = std::string(120, 'W');
    CmRef<UDragPack> pack = CmRef<UDragPack>::adopt(startDrag(viewer, 200, 100));
    GDragFeedback feedback(viewer, pack.get());
    feedback.show(pack.get(), viewer);
    FTypes::Rect label;
    ASSERT_TRUE(feedback.getLabelRect(label));
    EXPECT_GT(label.right, 300) << "the label reaches past the viewer";
    FTypes::Rect visible;
    viewer->getVisibleRect(visible);
    EXPECT_TRUE(visible.contains(feedback.getDrawnArea()));
    EXPECT_EQ(feedback.getDrawnArea().right, 300);

    // A pixel of the window right of the viewer, on the label's row, stays.
    cairo_surface_t* surface = surfaceOf(feedback);
    ASSERT_NE(surface, nullptr);
    const int32_t y = 30 + label.top + 2;
    paintPixel(surface, 20 + 305, y);
    feedback.move(pack.get(), viewer, pointTo(viewer, 202, 101));
    EXPECT_TRUE(visible.contains(feedback.getDrawnArea()));
    feedback.hide(pack.get(), viewer);
    EXPECT_TRUE(feedback.getDrawnArea().isEmpty());
    EXPECT_EQ(pixelAt(surface, 20 + 305, y), 0xFFFF0000u);
    EXPECT_EQ(drawnOnRow(surface, y, 20, 320), 0) << "the label inside the viewer is gone";
}

TEST_F(DragFeedbackTest, AMoveThatKeepsTheSnappedPositionStillRedrawsOutlineAndLabel)
{
    FixtureFonts fonts;
    viewer->viewerFlags = IViewerServices::kKeepsVerticalDragOffset;
    viewer->grid = 50;
    viewer->hasBounds = true;
    viewer->bounds = FTypes::Rect(50, 50, 100, 80);
    viewer->dragLabel = "Move";
    CmRef<UDragPack> pack = CmRef<UDragPack>::adopt(startDrag(viewer, 60, 60));
    GDragFeedback feedback(viewer, pack.get());
    feedback.show(pack.get(), viewer);
    FTypes::Rect before;
    ASSERT_TRUE(feedback.getLabelRect(before));
    cairo_surface_t* surface = surfaceOf(feedback);
    ASSERT_NE(surface, nullptr);
    // The outline's top edge, in window coordinates.
    const int32_t top = 30 + 50;
    EXPECT_GT(drawnOnRow(surface, top, 20 + 50, 20 + 100), 0);

    clearSurface(surface);
    FTypes::Point position;
    EXPECT_FALSE(feedback.computePosition(pack.get(), screen(viewer, 66, 64), position)) << "same snapped place";
    feedback.move(pack.get(), viewer, pointTo(viewer, 66, 64));
    EXPECT_GT(drawnOnRow(surface, top, 20 + 50, 20 + 100), 0) << "the outline is drawn again";
    FTypes::Rect after;
    ASSERT_TRUE(feedback.getLabelRect(after));
    EXPECT_EQ(after.left - before.left, 6) << "the label follows the mouse";
    EXPECT_EQ(after.top - before.top, 4);
    EXPECT_GT(drawnOnRow(surface, 30 + after.top, 20 + after.left, 20 + after.right), 0);
}

TEST_F(DragFeedbackTest, AConstrainedOwnDragMovesTheOutlineAlongOneAxisOnly)
{
    struct Case
    {
        const char* name;
        std::vector<FTypes::Point> path;
        bool keepsX;
    };
    // Mostly down keeps x (package flag 0x4); mostly right keeps y (0x10).
    const Case cases[] = {
        {"down", {{20, 20}, {23, 45}, {27, 90}}, true},
        {"right", {{20, 20}, {45, 23}, {90, 27}}, false},
    };
    constexpr uint32_t command = 4;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        viewer->log.clear();
        viewer->viewerFlags = IViewerServices::kKeepsVerticalDragOffset;
        // A grid that the constrained coordinate would not stay on by itself.
        viewer->grid = 8;
        viewer->hasBounds = true;
        viewer->bounds = FTypes::Rect(10, 10, 60, 40);
        CmRef<UDragPack> pack = CmRef<UDragPack>::adopt(startDrag(viewer, 20, 20, UDragPack::kOptionConstrain));
        std::vector<DragStep> steps;
        for (const FTypes::Point& p : c.path)
            steps.push_back(stepAt(viewer, p.x, p.y, true, 0, command));
        steps.push_back(stepAt(viewer, c.path.back().x, c.path.back().y, false, 0, command));
        scriptDragSteps(steps);
        pack->trackDrag();
        const std::vector<std::string> positions = viewer->linesStarting("dragText ");
        ASSERT_GE(positions.size(), 2u);
        std::vector<int32_t> kept;
        std::vector<int32_t> free;
        for (const std::string& line : positions)
        {
            const std::size_t comma = line.find(',');
            const int32_t x = std::stoi(line.substr(9, comma - 9));
            const int32_t y = std::stoi(line.substr(comma + 1));
            kept.push_back(c.keepsX ? x : y);
            free.push_back(c.keepsX ? y : x);
        }
        // Once the axis is chosen (after the first show), the start's
        // outline corner (10, 10) stays on the kept axis, off the grid.
        for (std::size_t i = 1; i < kept.size(); ++i)
            EXPECT_EQ(kept[i], 10) << i;
        EXPECT_GT(free.back(), free.front()) << "the other axis follows the mouse";
    }
}

TEST_F(DragFeedbackTest, AScriptedDragShowsTheDashedOutlineAndLabelOnTheOverlaySnapshot)
{
    FixtureFonts fonts;
    window->invalidate();
    window->redraw();
    viewer->viewerFlags = IViewerServices::kKeepsVerticalDragOffset;
    viewer->hasBounds = true;
    viewer->bounds = FTypes::Rect(40, 40, 140, 80);
    viewer->dragLabel = "Move to bar 3";
    viewer->feedbackFlags = GDragFeedback::kShowCrossHair;
    bool written = false;
    // The composite as its PNG holds it, read back from a scratch folder.
    orvtest::TempFolder scratch("orv_dragfeedback_");
    const std::string file = scratch.at("dragfeedback.png");
    const char* path = file.c_str();
    int32_t overs = 0;
    // Once the feedback moved to its last place, the window is written while
    // the drag rests there.
    viewer->overHook = [&]
    {
        if (++overs == 4 && !written)
            written = window->getNativeWindow()->writeCompositePng(path);
    };
    CmRef<UDragPack> pack = CmRef<UDragPack>::adopt(startDrag(viewer, 50, 50));
    scriptDragSteps({stepAt(viewer, 50, 50), stepAt(viewer, 80, 90), stepAt(viewer, 120, 130, true, 0.05),
                     stepAt(viewer, 120, 130, false)});
    pack->trackDrag();
    ASSERT_TRUE(written);

    cairo_surface_t* read = cairo_image_surface_create_from_png(path);
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(read);
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(read));
    const int32_t stride = cairo_image_surface_get_stride(read) / 4;
    const auto dark = [&](int32_t x, int32_t y) { return (pixels[y * stride + x] & 0xFF) < 0x60; };
    // The outline moved with the mouse by (70, 80): its top edge is a
    // dashed line, some pixels dark and some not.
    const int32_t top = 30 + 40 + 80;
    int32_t darkCount = 0;
    for (int32_t x = 20 + 40 + 70 + 2; x < 20 + 140 + 70 - 2; ++x)
        darkCount += dark(x, top);
    EXPECT_GT(darkCount, 5);
    EXPECT_LT(darkCount, 100 - 4) << "dashed, not solid";
    // The label's frame above right of the mouse at (120, 130).
    int32_t labelDark = 0;
    for (int32_t x = 20 + 125; x < 20 + 145; ++x)
        labelDark += dark(x, 30 + 130 - 3 - 1);
    EXPECT_GT(labelDark, 10) << "the label's bottom frame line";
    // Well away from the feedback the window is white.
    EXPECT_GE(pixels[(30 + 10) * stride + 20 + 250] & 0xFF, 0xF0u);
    cairo_surface_destroy(read);

    EXPECT_FALSE(viewer->linesStarting("showCrossHair").empty());
    EXPECT_FALSE(viewer->linesStarting("moveCrossHair").empty());
    EXPECT_EQ(viewer->log.back(), "hideCrossHair") << "the drop hides the feedback";
}
