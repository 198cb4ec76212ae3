// The headless window records, the hit test and the display provider.

#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"

TEST(PlatformWindow, PaintedSurfaceIsWrittenAsPng)
{
    PlatformWindow* window = PlatformWindow::create(PlatformWindow::kDocumentClass, 0, {100, 100, 140, 130});
    ASSERT_NE(window, nullptr);
    cairo_t* cr = cairo_create(window->getSurface());
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);

    const std::string path = "platformwindow-" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(window->writePng(path.c_str()));
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(read), 40);
    EXPECT_EQ(cairo_image_surface_get_height(read), 30);
    cairo_surface_flush(read);
    const uint32_t pixel = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(read));
    EXPECT_EQ(pixel, 0xFFFF0000u);
    cairo_surface_destroy(read);
    std::remove(path.c_str());
    PlatformWindow::dispose(window);
}

TEST(PlatformWindow, HitTestFindsTheFrontVisibleWindowAndTheMenuBar)
{
    PlatformScreens::Scope screens;
    PlatformScreens::set({{{0, 0, 800, 600}, {}}}, 22);
    PlatformWindow* back = PlatformWindow::create(PlatformWindow::kDocumentClass, 0, {0, 10, 300, 300});
    PlatformWindow* front = PlatformWindow::create(PlatformWindow::kDocumentClass, 0, {100, 100, 200, 200});
    back->setVisible(true);
    front->setVisible(true);

    const struct
    {
        int32_t x, y;
        PlatformWindow::Part part;
        PlatformWindow* window;
    } cases[] = {
        {150, 150, PlatformWindow::kInContent, front}, {150, 90, PlatformWindow::kInTitleBar, front},
        {50, 150, PlatformWindow::kInContent, back},   {50, 5, PlatformWindow::kInMenuBar, nullptr},
        {700, 500, PlatformWindow::kInDesk, nullptr},
    };
    for (const auto& c : cases)
    {
        PlatformWindow* found = nullptr;
        EXPECT_EQ(PlatformWindow::findWindowAt(c.x, c.y, &found), c.part) << c.x << "," << c.y;
        EXPECT_EQ(found, c.window) << c.x << "," << c.y;
    }
    front->setVisible(false);
    PlatformWindow* found = nullptr;
    EXPECT_EQ(PlatformWindow::findWindowAt(150, 150, &found), PlatformWindow::kInContent);
    EXPECT_EQ(found, back);
    PlatformWindow::dispose(front);
    PlatformWindow::dispose(back);
    EXPECT_TRUE(PlatformWindow::all().empty());
}

TEST(PlatformScreens, WorkAreaLeavesOutTheMenuBarOnTheMainDisplayOnly)
{
    PlatformScreens::Scope screens;
    PlatformScreens::set(
        {{{0, 0, 1024, 768}, {}}, {{1024, 0, 2048, 768}, {}}, {{0, 768, 100, 868}, {0, 800, 100, 868}}}, 30);
    PlatformRect area;
    ASSERT_TRUE(PlatformScreens::getWorkArea(0, area));
    EXPECT_EQ(area, (PlatformRect{0, 30, 1024, 768}));
    ASSERT_TRUE(PlatformScreens::getWorkArea(1, area));
    EXPECT_EQ(area, (PlatformRect{1024, 0, 2048, 768}));
    ASSERT_TRUE(PlatformScreens::getWorkArea(2, area));
    EXPECT_EQ(area, (PlatformRect{0, 800, 100, 868}));
    EXPECT_FALSE(PlatformScreens::getBounds(3, area));
    EXPECT_EQ(PlatformScreens::getMenuBarRect(), (PlatformRect{0, 0, 1024, 30}));
}
