// The headless window records, the hit test and the display provider.

#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"

// Paints through the window's surface, writes it to a file and reads it back with cairo, so size
// and colour are checked independently of the window.
TEST(PlatformWindow, PaintedSurfaceIsWrittenAsPng)
{
    // The content is 140 - 100 = 40 by 130 - 100 = 30 pixels, the size expected of the file.
    PlatformWindow* window = PlatformWindow::create(PlatformWindow::kDocumentClass, 0, {100, 100, 140, 130});
    ASSERT_NE(window, nullptr);
    cairo_t* cr = cairo_create(window->getSurface());
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);

    // The process id keeps test processes running at the same time in one directory from
    // overwriting each other's file.
    const std::string path = "platformwindow-" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(window->writePng(path.c_str()));
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo returns a surface in an error state, not null, so the status has to be
    // asked before the pixels are read.
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(read), 40);
    EXPECT_EQ(cairo_image_surface_get_height(read), 30);
    // Cairo requires a flush before the pixel memory is accessed directly.
    cairo_surface_flush(read);
    const uint32_t pixel = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(read));
    // Cairo packs a pixel into one 32-bit word with alpha on top, then red, green and blue: opaque
    // red is FF FF 00 00.
    EXPECT_EQ(pixel, 0xFFFF0000u);
    cairo_surface_destroy(read);
    std::remove(path.c_str());
    PlatformWindow::dispose(window);
}

// Overlaps two windows below a menu bar 22 high and checks which one a point finds, then hides the
// front one and covers the rest with an overlay that ignores clicks.
TEST(PlatformWindow, HitTestFindsTheFrontVisibleWindowAndTheMenuBar)
{
    PlatformScreens::Scope screens;
    PlatformScreens::set({{{0, 0, 800, 600}, {}}}, 22);
    PlatformWindow* back = PlatformWindow::create(PlatformWindow::kDocumentClass, 0, {0, 10, 300, 300});
    // Created later, so it lies in front. Its whole content is also inside the back window, which
    // makes the order decide.
    PlatformWindow* front = PlatformWindow::create(PlatformWindow::kDocumentClass, 0, {100, 100, 200, 200});
    back->setVisible(true);
    front->setVisible(true);

    // The point (150, 90) is above the front content's top of 100, so it hits that title bar
    // although the back window's content is there too. At (50, 5) the menu bar wins over the back
    // window, whose content starts at 10.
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
        // Reset for each case, so a window found earlier cannot pass for the answer of this one.
        PlatformWindow* found = nullptr;
        EXPECT_EQ(PlatformWindow::findWindowAt(c.x, c.y, &found), c.part) << c.x << "," << c.y;
        EXPECT_EQ(found, c.window) << c.x << "," << c.y;
    }
    front->setVisible(false);
    PlatformWindow* found = nullptr;
    EXPECT_EQ(PlatformWindow::findWindowAt(150, 150, &found), PlatformWindow::kInContent);
    EXPECT_EQ(found, back);
    // An overlay in front lets the pointer through to the window below.
    PlatformWindow* overlay = PlatformWindow::create(PlatformWindow::kOverlayClass,
                                                     PlatformWindow::kIgnoreClicksAttribute, {0, 10, 300, 300});
    overlay->setVisible(true);
    ASSERT_NE(overlay->getAttributes() & PlatformWindow::kIgnoreClicksAttribute, 0u);
    EXPECT_EQ(PlatformWindow::findWindowAt(150, 150, &found), PlatformWindow::kInContent);
    EXPECT_EQ(found, back);
    PlatformWindow::dispose(overlay);
    PlatformWindow::dispose(front);
    PlatformWindow::dispose(back);
    // The list is shared by the whole process, so a window that an earlier test failed to dispose
    // would show up here.
    EXPECT_TRUE(PlatformWindow::all().empty());
}

TEST(PlatformScreens, WorkAreaLeavesOutTheMenuBarOnTheMainDisplayOnly)
{
    PlatformScreens::Scope screens;
    // Each display has its bounds and a work area. The first two leave the work area empty, so it
    // is derived from the bounds; the third gives its own, starting at 800 instead of 768.
    PlatformScreens::set(
        {{{0, 0, 1024, 768}, {}}, {{1024, 0, 2048, 768}, {}}, {{0, 768, 100, 868}, {0, 800, 100, 868}}}, 30);
    PlatformRect area;
    ASSERT_TRUE(PlatformScreens::getWorkArea(0, area));
    // Only this display loses the 30 pixels of the menu bar: its top goes from 0 to 30.
    EXPECT_EQ(area, (PlatformRect{0, 30, 1024, 768}));
    ASSERT_TRUE(PlatformScreens::getWorkArea(1, area));
    EXPECT_EQ(area, (PlatformRect{1024, 0, 2048, 768}));
    ASSERT_TRUE(PlatformScreens::getWorkArea(2, area));
    EXPECT_EQ(area, (PlatformRect{0, 800, 100, 868}));
    // There are three displays, so index 3 is the first one out of range.
    EXPECT_FALSE(PlatformScreens::getBounds(3, area));
    EXPECT_EQ(PlatformScreens::getMenuBarRect(), (PlatformRect{0, 0, 1024, 30}));
}

TEST(PlatformWindow, ClassesOfferTheirAttributes)
{
    // Asks for every attribute bit, so what the window ends up with shows what its class allows.
    constexpr uint32_t all = 0xFFFFFFFF;
    struct Case
    {
        uint32_t windowClass;
        bool created;
        bool closeBox;
        bool hideOnSuspend;
    };
    const Case cases[] = {
        {PlatformWindow::kDocumentClass, true, true, false},
        {PlatformWindow::kFloatingClass, true, true, true},
        {PlatformWindow::kMovableModalClass, true, false, false},
        {0, false, false, false},
    };
    for (const Case& c : cases)
    {
        PlatformWindow* window = PlatformWindow::create(c.windowClass, all, {0, 40, 100, 100});
        // Creation must fail for class 0 and work for the others. The assertion stops the test on
        // a mismatch, before a null window could be used.
        ASSERT_EQ(window != nullptr, c.created) << c.windowClass;
        if (!window)
            continue;
        const uint32_t attributes = window->getAttributes();
        EXPECT_EQ(attributes, PlatformWindow::getAvailableAttributes(c.windowClass));
        EXPECT_EQ((attributes & PlatformWindow::kCloseBoxAttribute) != 0, c.closeBox);
        EXPECT_EQ((attributes & PlatformWindow::kHideOnSuspendAttribute) != 0, c.hideOnSuspend);
        PlatformWindow::dispose(window);
    }
}

namespace
{

// Keeps only the flags that tell what changed, so a test can distinguish a move from a change of
// size.
int32_t recordBounds(PlatformHandlerCall&, PlatformEvent& event, void* data)
{
    auto* log = static_cast<std::vector<uint32_t>*>(data);
    log->push_back(event.get<uint32_t>(PlatformWindow::kParamBoundsChange, PlatformWindow::kTypeUInt32));
    return kPlatformEventNoErr;
}

}  // namespace

TEST(PlatformWindow, BoundsEventsZoomAndUpdate)
{
    PlatformScreens::Scope screens;
    PlatformScreens::set({{{0, 0, 800, 600}, {}}}, 22);
    PlatformWindow* window = PlatformWindow::create(PlatformWindow::kDocumentClass, 0, {100, 100, 300, 200});
    std::vector<uint32_t> changes;
    window->getEventTarget().installHandler(
        &recordBounds, {{PlatformWindow::kEventClassWindow, PlatformWindow::kEventBoundsChanged}}, &changes);
    // The same bounds again must send nothing: the list below has two entries for three calls.
    window->setBounds({100, 100, 300, 200});
    // Both edges shift by 10 and the width stays 200, so only the origin counts as changed.
    window->setBounds({110, 100, 310, 200});
    // Only the right edge moves, taking the width from 200 to 300 with the origin in place.
    window->setBounds({110, 100, 410, 200});
    EXPECT_EQ(changes,
              (std::vector<uint32_t>{PlatformWindow::kBoundsOriginChanged, PlatformWindow::kBoundsSizeChanged}));
    EXPECT_EQ(window->getStructureBounds().top, 100 - PlatformWindow::kTitleBarHeight);

    EXPECT_TRUE(window->zoom(true));
    EXPECT_TRUE(window->isInStandardState());
    // The content fills the 800 by 600 display below the top 44 pixels: 22 for the menu bar and
    // the rest for the window's title bar.
    EXPECT_EQ(window->getContentBounds(), (PlatformRect{0, 44, 800, 600}));
    EXPECT_TRUE(window->zoom(false));
    // Zooming back restores the bounds from before the zoom, not those the window was created
    // with.
    EXPECT_EQ(window->getContentBounds(), (PlatformRect{110, 100, 410, 200}));

    PlatformRect visible;
    window->invalidate({10, 10, 20, 20});
    window->beginUpdate(visible);
    EXPECT_TRUE(visible.isEmpty());  // hidden
    window->endUpdate();
    window->setVisible(true);
    // Reaches beyond the content, which is 300 by 100. The update gets it clipped: left from -5 to
    // 0 and bottom from 500 to 100.
    window->invalidate({-5, 10, 20, 500});
    window->beginUpdate(visible);
    EXPECT_EQ(visible, (PlatformRect{0, 10, 20, 100}));
    // beginUpdate has already taken the invalid area over, before endUpdate runs.
    EXPECT_TRUE(window->getInvalidBounds().isEmpty());
    window->endUpdate();
    PlatformWindow::dispose(window);
}
