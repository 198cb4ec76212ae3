// Drawing on a window's content: the flipped context and pixel scrolling.

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

#include "platform/graphics/platformgraphicscontext.h"
#include "platform/windows/platformwindow.h"

namespace
{

uint32_t pixelAt(PlatformWindow* window, int32_t x, int32_t y)
{
    cairo_surface_t* surface = window->getSurface();
    cairo_surface_flush(surface);
    const uint8_t* row =
        cairo_image_surface_get_data(surface) + size_t(y) * size_t(cairo_image_surface_get_stride(surface));
    return reinterpret_cast<const uint32_t*>(row)[x];
}

std::string describe(const PlatformRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A 20 x 20 window whose pixel (x, y) is marked.
PlatformWindow* windowWithMark(int32_t x, int32_t y)
{
    PlatformWindow* window = PlatformWindow::create(PlatformWindow::kPlainClass, 0, {0, 0, 20, 20});
    PlatformGraphicsContext* context = window->beginDrawing();
    context->setShouldAntialias(false);
    context->setFillColor(1, 0, 0, 1);
    context->fillRect(float(x), float(y), 1, 1);
    window->endDrawing(context);
    return window;
}

}  // namespace

TEST(WindowDrawing, ContextHasTheOriginAtTheContentTopLeftWithYDown)
{
    PlatformWindow* window = windowWithMark(2, 3);
    EXPECT_EQ(pixelAt(window, 2, 3), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(window, 2, 16), 0u);
    PlatformWindow::dispose(window);
}

TEST(WindowDrawing, ScrollingMovesPixelsAndInvalidatesTheUncoveredStrip)
{
    struct Case
    {
        int32_t dx, dy;
        int32_t movedX, movedY;
        const char* invalid;
    };
    const Case cases[] = {
        {0, 4, 5, 9, "0,0,20,4"},     // down: the top strip is uncovered
        {0, -4, 5, 1, "0,16,20,20"},  // up: the bottom strip
        {3, 0, 8, 5, "0,0,3,20"},     // right: the left strip
        {-3, 0, 2, 5, "17,0,20,20"},  // left: the right strip
    };
    for (const Case& c : cases)
    {
        PlatformWindow* window = windowWithMark(5, 5);
        window->validate();
        window->scrollPixels({0, 0, 20, 20}, c.dx, c.dy);
        EXPECT_EQ(pixelAt(window, c.movedX, c.movedY), 0xFFFF0000u) << c.invalid;
        EXPECT_EQ(describe(window->getInvalidBounds()), c.invalid);
        PlatformWindow::dispose(window);
    }
}

TEST(WindowDrawing, ScrollingKeepsPixelsInsideTheRectangle)
{
    PlatformWindow* window = windowWithMark(5, 5);
    window->validate();
    // A move past the rectangle's size only invalidates it.
    window->scrollPixels({0, 0, 10, 10}, 0, 12);
    EXPECT_EQ(pixelAt(window, 5, 5), 0xFFFF0000u);
    EXPECT_EQ(describe(window->getInvalidBounds()), "0,0,10,10");
    window->validate();
    // A pixel moved past the rectangle's edge is dropped, not drawn outside.
    window->scrollPixels({0, 0, 8, 8}, 0, 4);
    EXPECT_EQ(pixelAt(window, 5, 9), 0u);
    EXPECT_EQ(pixelAt(window, 5, 5), 0u);
    PlatformWindow::dispose(window);
}
