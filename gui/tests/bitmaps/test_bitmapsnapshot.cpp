// A window showing the derived and tiled bitmaps, a wrapped text block and
// the folder and volume icons, drawn through view ports into the window's
// pixels. The checks read pixels the layouts fix exactly (no antialiased
// edges).

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/object/cmref.h"
#include "gui/bitmaps/bitmaptiling.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/udynamicbitmap.h"
#include "gui/bitmaps/uiconbitmap.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/fonts/utextblock.h"
#include "gui/icons/uicondict.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/views/viewhooktesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/views/udrawport.h"
#include "gui/views/uscreen.h"
#include "platform/files/platformvolumes.h"
#include "platform/tests/icons/iconbundle.h"
#include "platform/windows/platformwindow.h"

namespace
{

// The gallery paints with these three colours and the pixel checks compare against them, so a
// change here moves both sides together. They must stay more than 3 apart per channel from each
// other and from white, or the tolerance of the checks could hide a mix-up.
constexpr uint32_t kFrame = 0x2050A0;
constexpr uint32_t kCorner = 0xC03020;
constexpr uint32_t kCentre = 0xE8E0C0;

// The painter is a plain function pointer, so only lambdas without captures fit. The UOffscreen
// draws straight into the new bitmap and, being declared after it, is destroyed first.
CmRef<UDIBitmap> paintedBitmap(int32_t width, int32_t height, void (*paint)(UOffscreen&))
{
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(width, height), 32));
    UOffscreen painter(bitmap.get());
    paint(painter);
    return bitmap;
}

void fill(UOffscreen& painter, uint32_t rgb, const URect& rect)
{
    painter.setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(rgb)));
    painter.fillRect(rect);
}

// Everything on one view, each in its own area.
class Gallery : public UView
{
public:
    // Paints the source pictures once, so that draw() only places them. The icon dictionary is
    // kept by reference and has to outlive the view.
    Gallery(const FTypes::Rect& frame, UIconDict& icons, uint32_t fontId) : UView(frame), icons(icons), fontId(fontId)
    {
        // Each 10 x 10 corner holds a 6 x 6 square inset by 2, and the centre fills 10..20 both
        // ways. That matches the inner rectangle given to the nine-part bitmaps below, so a wrong
        // split shows up as a wrong colour.
        frameBitmap = paintedBitmap(30, 30,
                                    [](UOffscreen& p)
                                    {
                                        fill(p, kFrame, URect(0, 0, 30, 30));
                                        fill(p, kCentre, URect(10, 10, 20, 20));
                                        for (const URect& corner : {URect(2, 2, 8, 8), URect(22, 2, 28, 8),
                                                                    URect(2, 22, 8, 28), URect(22, 22, 28, 28)})
                                            fill(p, kCorner, corner);
                                    });
        // Two light 5 x 4 cells on a diagonal make a checkerboard, which keeps the seams between
        // tiles visible.
        tile = paintedBitmap(10, 8,
                             [](UOffscreen& p)
                             {
                                 fill(p, 0x40A060, URect(0, 0, 10, 8));
                                 fill(p, 0xF0F0F0, URect(0, 0, 5, 4));
                                 fill(p, 0xF0F0F0, URect(5, 4, 10, 8));
                             });
        photo = paintedBitmap(40, 20,
                              [](UOffscreen& p)
                              {
                                  fill(p, 0x3070D0, URect(0, 0, 40, 20));
                                  fill(p, 0xF0C020, URect(0, 12, 40, 20));
                              });
        // The last argument is the inner rectangle of the source, not a set of margins. Both
        // nine-part bitmaps are built on the same frame picture, so it has to be painted first.
        nine = CmRef<UDynamicBitmap>::adopt(new UDynamicBitmap(frameBitmap.get(), 0, URect(10, 10, 20, 20)));
        nineTiled = CmRef<UDynamicBitmap>::adopt(
            new UDynamicBitmap(frameBitmap.get(), UDynamicBitmap::kTileHorizontally, URect(10, 10, 20, 20)));
    }

    // White goes down first because two of the pixel checks expect it where nothing else may draw.
    // After that each picture has an area of its own, and moving one means moving its probe in the
    // test.
    bool draw(const FTypes::Rect&) override
    {
        UDrawPort port(this);
        port.setBrush(UBrush::UBrushNamed(UColor::kWhite));
        port.fillRect(URect(0, 0, 480, 300));
        // Nine parts stretched and tiled across.
        port.drawBitmap(nine.get(), URect(0, 0, 30, 30), URect(10, 10, 110, 60), 4);
        // 95 wide leaves 75 between the corners: seven whole tiles of 10 and a rest of 5, so the
        // cut tile is exercised too.
        port.drawBitmap(nineTiled.get(), URect(0, 0, 30, 30), URect(120, 10, 215, 60), 4);
        // Tiles across and in rows, the update limiting the second to its
        // left half.
        tileBitmapAcross(port, tile.get(), URect(230, 10, 335, 18), URect(0, 0, 480, 300));
        // The update ends at x = 282, inside the tile that starts at 280. A tile that meets the
        // update is drawn whole, so pixels up to 290 may be set; the probe at x = 320 stays clear
        // of that.
        tileBitmapBoth(port, tile.get(), URect(230, 26, 335, 60), URect(230, 26, 282, 60));
        // Fitted at natural size, forced and shrunk.
        drawBitmapFitted(port, photo.get(), URect(350, 10, 470, 60), false);
        // Forced, the 40 x 20 photo grows to 100 x 50 and lands at y 95..145. Unforced in the 30 x
        // 30 area of the next call it shrinks to 30 x 15.
        drawBitmapFitted(port, photo.get(), URect(10, 70, 110, 170), true);
        drawBitmapFitted(port, photo.get(), URect(120, 70, 150, 100), false);
        // Bordered layouts.
        drawBitmapTiledMargin(port, URect(160, 70, 245, 135), frameBitmap.get(), URect(10, 10, 10, 10));
        // With margins of 10 the inside of this frame is 265..330 by 80..125. The margin layout
        // above fills its inside with the centre colour, while this one must leave it white.
        drawBitmapTiledBorder(port, URect(255, 70, 340, 135), frameBitmap.get(), URect(10, 10, 10, 10));
        // A wrapped block of text.
        UFont font = UFont::UFontWithId(fontId, "DejaVu Sans", 11, 0, 0, 1.0f);
        port.setFont(font);
        port.setPen(UPen(UColor::UColorFromRGB24(0x202020)));
        port.setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(0xF4F4F4)));
        // The text background is filled before the text, which shares the same rectangle and would
        // otherwise be painted over.
        port.fillRect(URect(350, 70, 470, 170));
        drawTextBlock(port,
                      "Tiles, fitted pictures and nine-part frames.\r\nIcons below: folder, open folder, volumes.",
                      URect(350, 70, 470, 170), font, 0x11);
        // Folder and volume icons at 32 x 32.
        UBitmap* shown[] = {icons.getFolderIcon(), icons.getOpenFolderIcon(), icons.getVolumeIcon(2, 0),
                            icons.getVolumeIcon(32, 0)};
        int32_t x = 10;
        for (UBitmap* icon : shown)
        {
            // Each 128 x 128 source area is scaled into a 40 x 40 square. The squares start at x =
            // 10, 60, 110 and 160, which leaves 10 pixels between them and ends the row at y =
            // 230, inside the 240 high view.
            port.drawBitmap(icon, URect(0, 0, 128, 128), URect(x, 190, x + 40, 230), 4);
            x += 50;
        }
        return true;
    }

private:
    // Not owned: the test keeps the dictionary on its stack.
    UIconDict& icons;
    uint32_t fontId;
    // Members are destroyed in reverse order, so the nine-part bitmaps below go before the frame
    // picture they were built on.
    CmRef<UDIBitmap> frameBitmap, tile, photo;
    CmRef<UDynamicBitmap> nine, nineTiled;
};

}  // namespace

TEST(BitmapSnapshot, GalleryOfDerivedTiledAndFittedBitmaps)
{
    // The font table reads the fixture fonts before the icon bundle takes the
    // bundle's place.
    FixtureFonts fonts;
    const uint32_t sansId = FixtureFonts::idOf("DejaVu Sans");
    // Stops before the measuring device is acquired, so a missing font does not skip the matching
    // release at the end.
    ASSERT_NE(sansId, 0u);
    IconBundle bundle;
    startuptables::acquireMeasuringDevice();
    viewtest::FakePlatform platform;
    viewtest::FakeWindows windows;

    std::filesystem::create_directories(bundle.at("net"));
    // The temporary stream closes at the end of this statement, so the whole table is on disk
    // before it is read. It lists the root and one network mount on the directory just created.
    std::ofstream(bundle.at("mounts")) << "overlay / overlay rw 0 0\nserver:/export " << bundle.at("net")
                                       << " nfs4 rw 0 0\n";
    PlatformVolumes::setMountTableOverride(bundle.at("mounts").c_str());
    UIconDict icons;
    icons.loadVolumeIcons();
    // The override is needed only while the volume icons load; clearing it keeps this table from
    // reaching later tests.
    PlatformVolumes::setMountTableOverride(nullptr);

    viewtest::RecordingRoot* window = new viewtest::RecordingRoot(FTypes::Rect(0, 0, 480, 240));
    PlatformWindow* native = PlatformWindow::create(PlatformWindow::kPlainClass, 0, {0, 0, 480, 240});
    // Links the view window to its native window, and has to be in place before the drawing below.
    windows.windows[window] = native;
    window->addChild(new Gallery(FTypes::Rect(0, 0, 480, 240), icons, sansId));
    {
        UScreen* screen = new UScreen(window, nullptr);
        window->draw(FTypes::Rect(0, 0, 480, 240));
        screen->release();
    }

    cairo_surface_t* surface = native->getSurface();
    // Cairo requires a flush before the pixels of a surface are read directly.
    cairo_surface_flush(surface);
    auto rgb = [surface](int32_t x, int32_t y)
    {
        // The stride counts bytes, so the row is found on a byte pointer and only then read as
        // 32-bit pixels. The mask drops the top byte and leaves the colour.
        const uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    };
    // Colours pass through the window's colour conversion: within 3 a channel.
    auto near = [](uint32_t actual, uint32_t expected)
    {
        // Compares one 8-bit channel per round, as signed numbers so that a negative difference is
        // not wrapped. 0xC3 against 0xC0 still passes, 0xC4 does not.
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 3)
                return false;
        return true;
    };
    // Nine parts: corners keep their size, the centre stretches.
    EXPECT_PRED2(near, rgb(10 + 5, 10 + 5), kCorner);
    // The bottom right corner covers 100..110 by 50..60 at natural size, so this pixel is (25, 25)
    // of the source, inside the corner square at 22..28.
    EXPECT_PRED2(near, rgb(110 - 5, 60 - 5), kCorner);
    EXPECT_PRED2(near, rgb(60, 35), kCentre);
    // Two rows below the top edge and between the corners, where the source has the plain frame
    // colour.
    EXPECT_PRED2(near, rgb(60, 12), kFrame);
    // The tiled border leaves its inside as it was.
    EXPECT_PRED2(near, rgb(255 + 40, 70 + 30), 0xFFFFFFu);
    EXPECT_PRED2(near, rgb(160 + 40, 70 + 30), kCentre);
    // The update rect kept the right half of the tiled rows empty.
    EXPECT_PRED2(near, rgb(320, 50), 0xFFFFFFu);
    // The view window goes first, while the native window it drew into still exists.
    window->release();
    PlatformWindow::dispose(native);
    startuptables::releaseMeasuringDevice();
}
