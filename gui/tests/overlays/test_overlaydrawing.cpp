// Overlay drawings and sprites: what they mark dirty and erase, the overlay
// window they draw on, sprite moves and the composited window snapshot.

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/object/cmref.h"
#include "gui/overlays/uoverlaydrawing.h"
#include "gui/overlays/usprite.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/views/udrawport.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/utransparentwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/tempfolder.h"

namespace
{

// The coordinates are not checked against the surface, so callers must stay inside it. The result
// has alpha in its top byte, then red, green and blue.
uint32_t pixelAt(PlatformWindow* native, int32_t x, int32_t y)
{
    cairo_surface_t* surface = native->getSurface();
    // Pixels may be read directly only after a flush, or drawing that cairo still holds back would
    // be missed.
    cairo_surface_flush(surface);
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    // The stride is in bytes and may include padding, so it is divided by 4 to step rows of 32-bit
    // pixels instead of using the width.
    return pixels[y * (cairo_image_surface_get_stride(surface) / 4) + x];
}

// Draws straight on the surface, past the overlay drawing, so the dirty rectangle does not learn
// of it. The pixel reads back as 0xFFFF0000, opaque red, and so serves as a marker that an erase
// should or should not touch.
void paintPixel(PlatformWindow* native, int32_t x, int32_t y)
{
    cairo_t* cr = cairo_create(native->getSurface());
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, x, y, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(native->getSurface());
}

class OverlayDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        window = new UDocWindow(FTypes::Rect(100, 100, 400, 300), 0, "doc");
        window->show();
        window->setDeferDrawing(false);
        // The window is 300 by 200 and the view leaves 10 pixels free on each side. A point in the
        // view is therefore 10 further right and down in the window, an offset the expected
        // numbers below rely on.
        view = new UView(FTypes::Rect(10, 10, 290, 190));
        window->addChild(view);
    }
    void TearDown() override
    {
        // The window goes while its controller still exists, and the hooks saved before SetUp are
        // put back before the controller is deleted.
        window->dispose();
        UWindowHooks::get() = savedHooks;
        delete controller;
    }

    PlatformScreens::Scope screens;
    UWindowHooks savedHooks = UWindowHooks::get();
    UController* controller = nullptr;
    UDocWindow* window = nullptr;
    UView* view = nullptr;
};

// The draw callback is a plain function without state of its own, so the count is global. A test
// that reads it must set it to 0 first.
int32_t sprites = 0;

// Fills the sprite's rectangle black and counts the draws.
void drawBlack(UDrawPort& port, USprite& sprite)
{
    ++sprites;
    port.setBrushNamedColor(UColor::kBlack);
    // Fills the full rectangle and does no clipping, so any part missing on the overlay was cut
    // off by the port.
    port.fillRect(sprite.getRect());
}

}  // namespace

TEST_F(OverlayDrawingTest, DirtyAreaAndOverlayWindowByMode)
{
    // In the overlay window the bar (5, 5, 15, 25) moves by 10 and gains a pixel on the left and
    // right: 5 + 10 - 1 = 14 and 15 + 10 + 1 = 26. The frame gains none. In kRedrawView the bar's
    // area is exactly the rectangle given.
    struct Case
    {
        int32_t mode;
        bool bar;
        FTypes::Rect dirty;
        bool overlay;
    };
    // The view lies at (10, 10) in its window; mode 0 keeps window
    // coordinates, the others the view's.
    const Case cases[] = {
        {UOverlayDrawing::kOverlayWindow, true, {14, 15, 26, 35}, true},
        {UOverlayDrawing::kOverlayWindow, false, {15, 15, 25, 35}, true},
        {UOverlayDrawing::kRedrawView, true, {5, 5, 15, 25}, false},
        {UOverlayDrawing::kEraseInView, false, {5, 5, 15, 25}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode * 10 + c.bar);
        CmRef<UOverlayDrawing> drawing = CmRef<UOverlayDrawing>::adopt(new UOverlayDrawing);
        drawing->setMode(c.mode);
        // getPort() returns a reference the caller owns, hence the adopt. The mode is set before
        // it is called.
        CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(drawing->getPort(view));
        ASSERT_TRUE(port);
        if (c.bar)
            drawing->drawBar(*port, URect(5, 5, 15, 25));
        else
            drawing->drawFrame(*port, URect(5, 5, 15, 25));
        // The port is let go before the results are read and before anything is erased.
        port = nullptr;
        EXPECT_TRUE(drawing->getDirtyRect().equals(c.dirty));
        EXPECT_EQ(drawing->getOverlayWindow() != nullptr, c.overlay);
        // Erasing empties the dirty area but keeps the overlay window, so the same drawing can be
        // used again.
        drawing->eraseAll(view, false);
        EXPECT_TRUE(drawing->getDirtyRect().isEmpty());
        EXPECT_EQ(drawing->getOverlayWindow() != nullptr, c.overlay);
    }
    EXPECT_EQ(CmRef<UOverlayDrawing>::adopt(new UOverlayDrawing)->getPort(nullptr), nullptr);
}

TEST_F(OverlayDrawingTest, EraseAllClearsExactlyTheLabelOnce)
{
    FixtureFonts fonts;
    CmRef<UOverlayDrawing> drawing = CmRef<UOverlayDrawing>::adopt(new UOverlayDrawing);
    CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(drawing->getPort(view));
    URect extent;
    // The call returns the text height and fills `extent`, whose right edge is used as the text
    // width.
    const int32_t height = port->getTextExtent("Gain", extent);
    ASSERT_GT(extent.right, 0);
    drawing->drawLabel(*port, "Gain", UPoint(20, 5));
    port = nullptr;

    // Below right of the point, 5 pixels wider on each side, in window
    // coordinates.
    const FTypes::Rect box(10 + 35, 10 + 5 + height + 2, 10 + 35 + extent.right + 10, 10 + 5 + height + 2 + height);
    // The box starts 15 to the right of the point (20 + 15 = 35) and one text height plus 2 below
    // it, each then moved by the view's 10.
    EXPECT_TRUE(drawing->getDirtyRect().equals(box));
    PlatformWindow* overlay = drawing->getOverlayWindow()->getNativeWindow();
    EXPECT_EQ(pixelAt(overlay, box.left, box.top), 0xFF000000u);  // the frame
    EXPECT_EQ(pixelAt(overlay, box.left + 1, box.top + 1) >> 24, 0xFFu);
    // Right and bottom edges are exclusive, so these two pixels are the nearest ones outside the
    // box. They must survive the erase, which would fail if it cleared even one pixel too many.
    paintPixel(overlay, box.right, box.top);
    paintPixel(overlay, box.left - 1, box.bottom);

    drawing->eraseAll(view, false);
    // Erased means 0 in all four channels, so the overlay is fully transparent here and not
    // painted over with a colour.
    for (int32_t y = box.top; y < box.bottom; y++)
        for (int32_t x = box.left; x < box.right; x++)
            ASSERT_EQ(pixelAt(overlay, x, y), 0u) << x << "," << y;
    EXPECT_EQ(pixelAt(overlay, box.right, box.top), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(overlay, box.left - 1, box.bottom), 0xFFFF0000u);

    // Nothing drawn since: a second erase leaves the pixels alone.
    paintPixel(overlay, box.left + 2, box.top + 2);
    // The first erase left the dirty area empty, so this one has nothing to clear and the marker
    // inside the old box stays.
    drawing->eraseAll(view, false);
    EXPECT_EQ(pixelAt(overlay, box.left + 2, box.top + 2), 0xFFFF0000u);
}

TEST_F(OverlayDrawingTest, SpriteMovesByItsAnchor)
{
    struct Case
    {
        FTypes::Rect rect;
        FTypes::Point anchor;
        FTypes::Point to;
        FTypes::Rect expected;
    };
    // The rectangle moves by `to` minus the anchor. In the second case that is 1 - 15 = -14 and 1
    // - 12 = -11, so (10, 10, 30, 20) becomes (-4, -1, 16, 9): negative positions are kept, not
    // clamped.
    const Case cases[] = {
        {{100, 0, 104, 50}, {105, 7}, {205, 7}, {200, 0, 204, 50}},
        {{10, 10, 30, 20}, {15, 12}, {1, 1}, {-4, -1, 16, 9}},
        {{0, 0, 8, 8}, {0, 0}, {40, 60}, {40, 60, 48, 68}},
    };
    for (const Case& c : cases)
    {
        CmRef<USprite> sprite = CmRef<USprite>::adopt(
            new USprite(view, URect(c.rect), 3, &drawBlack, UPoint(c.anchor.x, c.anchor.y), nullptr));
        sprite->moveTo(nullptr, UPoint(c.to.x, c.to.y));
        EXPECT_TRUE(sprite->getRect().equals(c.expected));
        // A clone shares the overlay with a reference of its own.
        CmRef<USprite> copy = CmRef<USprite>::adopt(static_cast<USprite*>(sprite->clone()));
        EXPECT_EQ(copy->getOverlay(), sprite->getOverlay());
        EXPECT_TRUE(copy->getRect().equals(c.expected));
    }
}

TEST_F(OverlayDrawingTest, SpriteDrawsOnlyOverItsViewAndKeepsThePictureAfterHide)
{
    sprites = 0;
    // The view is 280 wide, so a sprite from 270 to 300 sticks out by 20. In window coordinates it
    // covers 280 to 310 and the view ends at 290.
    CmRef<USprite> sprite =
        CmRef<USprite>::adopt(new USprite(view, URect(270, 20, 300, 40), 0, &drawBlack, UPoint(270, 20), nullptr));
    PlatformWindow* overlay = sprite->getOverlay()->getNativeWindow();
    EXPECT_TRUE(overlay->isVisible());
    // Creating the sprite already shows the overlay window, but the callback does not run until
    // show().
    EXPECT_EQ(sprites, 0);
    sprite->show(nullptr, sprite->getRect());
    EXPECT_EQ(sprites, 1);
    // The view ends at x 290 in the window: the part beyond is not drawn.
    EXPECT_EQ(pixelAt(overlay, 285, 35), 0xFF000000u);
    EXPECT_EQ(pixelAt(overlay, 295, 35), 0u);

    sprite->moveTo(nullptr, UPoint(270, 20));
    EXPECT_EQ(sprites, 2);  // the first move leaves (0, 0)
    // The second move to the same point changes nothing, so it does not draw.
    sprite->moveTo(nullptr, UPoint(270, 20));
    EXPECT_EQ(sprites, 2);
    // The move is by -70 and +80, which puts the sprite at (210, 110, 240, 130) in the window. The
    // pixel at (215, 115) is inside it, and the one at (285, 35) belongs to the place it left and
    // must be cleared.
    sprite->moveTo(nullptr, UPoint(200, 100));
    EXPECT_EQ(sprites, 3);
    EXPECT_EQ(pixelAt(overlay, 215, 115), 0xFF000000u);
    EXPECT_EQ(pixelAt(overlay, 285, 35), 0u);

    sprite->hide(nullptr);
    // While hidden, a move neither draws nor erases: the count stays at 3 and the old picture is
    // still on the overlay.
    sprite->moveTo(nullptr, UPoint(20, 20));
    EXPECT_EQ(sprites, 3);
    EXPECT_EQ(pixelAt(overlay, 215, 115), 0xFF000000u);
}

TEST_F(OverlayDrawingTest, SnapshotCompositesSpriteAndLabelOverTheWindow)
{
    FixtureFonts fonts;
    // The window's own content must be painted first, as the composite lays the overlays over it.
    window->invalidate();
    window->redraw();
    CmRef<USprite> sprite =
        CmRef<USprite>::adopt(new USprite(view, URect(40, 40, 60, 120), 0, &drawBlack, UPoint(40, 40), nullptr));
    sprite->show(nullptr, sprite->getRect());
    CmRef<UOverlayDrawing> drawing = CmRef<UOverlayDrawing>::adopt(new UOverlayDrawing);
    CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(drawing->getPort(view));
    drawing->drawLabel(*port, "Overlay", UPoint(100, 40));
    port = nullptr;

    // The composite as its PNG holds it, read back from a scratch folder.
    orvtest::TempFolder scratch("orv_overlays_");
    const std::string path = scratch.at("overlays.png");
    ASSERT_TRUE(window->getNativeWindow()->writeCompositePng(path.c_str()));
    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    // Cairo returns an error surface instead of null when the file can't be read, so the status is
    // what has to be checked.
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(read);
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(read));
    const int32_t stride = cairo_image_surface_get_stride(read) / 4;
    // The sprite (in view coordinates at (40, 40)) over the white window.
    EXPECT_EQ(pixels[(10 + 50) * stride + 10 + 50] & 0xFFFFFF, 0u);
    // This point lies in the 10-pixel margin outside the view, and its lowest byte is the blue
    // channel.
    EXPECT_GE(pixels[5 * stride + 5] & 0xFF, 0xF0u);  // the window background
    // The label's frame, through the overlay's opacity of 0.9.
    const FTypes::Rect box = drawing->getDirtyRect();
    // Black at 0.9 over white leaves about 255 * 0.1 = 26, or 0x1A, which is below the limit of
    // 0x30 but not zero.
    EXPECT_LT(pixels[box.top * stride + box.left] & 0xFF, 0x30u);
    // The pixel pointer belongs to the surface, so it is destroyed after the last read.
    cairo_surface_destroy(read);
}

TEST(Sprite, SplitUncoveredGivesWhatTheMoveLeaves)
{
    struct Case
    {
        FTypes::Rect a;
        FTypes::Rect b;
        FTypes::Rect out1;
        FTypes::Rect out2;
        FTypes::Rect out3;
    };
    const FTypes::Rect none(0, 0, 0, 0);
    // The two strips must not overlap: the rows take the full width of `a`, and the columns cover
    // just the rows left. Moving by (3, 4) leaves 10 * 4 + 3 * 6 = 58 pixels, which is 100 less
    // the shared 7 * 6 = 42. When no split is made, all of `a` goes to the third output.
    const Case cases[] = {
        // Apart, or the same corner: all of a.
        {{0, 0, 10, 10}, {20, 20, 30, 30}, none, none, {0, 0, 10, 10}},
        {{0, 0, 10, 10}, {0, 0, 5, 5}, none, none, {0, 0, 10, 10}},
        // Down and right: the top rows, then the left columns.
        {{0, 0, 10, 10}, {3, 4, 13, 14}, {0, 0, 10, 4}, {0, 4, 3, 10}, none},
        // Up and left: the bottom rows, then the right columns.
        {{10, 10, 20, 20}, {8, 6, 18, 16}, {10, 16, 20, 20}, {18, 10, 20, 16}, none},
        // Straight right.
        {{0, 0, 10, 10}, {4, 0, 14, 10}, none, {0, 0, 4, 10}, none},
    };
    for (const Case& c : cases)
    {
        URect out1, out2, out3;
        USprite::splitUncovered(URect(c.a), URect(c.b), out1, out2, out3);
        EXPECT_TRUE(out1.equals(c.out1)) << out1.left << "," << out1.top << "," << out1.right << "," << out1.bottom;
        EXPECT_TRUE(out2.equals(c.out2)) << out2.left << "," << out2.top << "," << out2.right << "," << out2.bottom;
        EXPECT_TRUE(out3.equals(c.out3));
    }
}
