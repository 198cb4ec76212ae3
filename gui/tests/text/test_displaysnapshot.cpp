// One window with labels, text displays with units and titles, frames of
// every kind and scaled, repeated and nine-part images, drawn through view
// ports into the window's pixels. The checks read pixels of plain fills only
// (no text).

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>

#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/controls/uframe.h"
#include "gui/controls/urepeatedimage.h"
#include "gui/controls/uscaledimage.h"
#include "gui/controls/utiledborderimage.h"
#include "gui/controls/utiledmarginimage.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/views/viewhooktesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/text/ulabel.h"
#include "gui/text/utextdisplay.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/views/udrawport.h"
#include "gui/views/uscreen.h"
#include "platform/windows/platformwindow.h"

namespace
{

// The colours are far apart, well beyond the tolerance of the comparison below, so a sampled pixel
// tells which fill it came from.
constexpr uint32_t kSolid = 0x3366CC;
constexpr uint32_t kPhoto = 0xD04020;
constexpr uint32_t kTileDark = 0x40A060;
constexpr uint32_t kCorner = 0xC03020;
constexpr uint32_t kEdge = 0x2050A0;

// The inner rectangle is painted second and over the first fill, so the bitmap has two areas whose
// positions are known. That is what lets a check tell where in the source a pixel came from.
CmRef<UDIBitmap> paintedBitmap(int32_t width, int32_t height, uint32_t rgb, const URect& inner, uint32_t innerRgb)
{
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(width, height), 32));
    UOffscreen painter(bitmap.get());
    painter.setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(rgb)));
    painter.fillRect(URect(0, 0, width, height));
    painter.setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(innerRgb)));
    painter.fillRect(inner);
    return bitmap;
}

// A white window background under everything.
class Backdrop : public UView
{
public:
    using UView::UView;
    // The white fill has to come before the base class draws the child views, or it would cover
    // them. The checks for white rely on it wherever an image leaves its frame unpainted.
    bool draw(const FTypes::Rect& update) override
    {
        {
            // The port lives in a block of its own, so it is destroyed before the children are
            // drawn.
            UDrawPort port(this);
            port.setBrush(UBrush::UBrushNamed(UColor::kWhite));
            port.fillRect(getClientRect());
        }
        return UView::draw(update);
    }
};

}  // namespace

TEST(DisplaySnapshot, LabelsTextDisplaysFramesAndImages)
{
    FixtureFonts fonts;
    FixedLanguage language(ULanguageInfo::kEnglish);
    // Paired with the release at the end of the test.
    startuptables::acquireMeasuringDevice();
    viewtest::FakePlatform platform;
    viewtest::FakeWindows windows;
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    scheme->initColors();
    scheme->initFonts();
    UScheme::setCurrentScheme(scheme.get());

    viewtest::RecordingRoot* window = new viewtest::RecordingRoot(FTypes::Rect(0, 0, 480, 300));
    PlatformWindow* native = PlatformWindow::create(PlatformWindow::kPlainClass, 0, {0, 0, 480, 300});
    // Ties the root view to the native window whose surface is read back below, so that what the
    // views draw can be found there.
    windows.windows[window] = native;
    Backdrop* backdrop = new Backdrop(FTypes::Rect(0, 0, 480, 300));
    window->addChild(backdrop);

    // Labels, left, centred and right.
    backdrop->addChild(new ULabel(URect(10, 10, 150, 26), "Left label", 1, 0));
    backdrop->addChild(new ULabel(URect(160, 10, 300, 26), "Centred", 0, 0));
    backdrop->addChild(new ULabel(URect(310, 10, 470, 26), "Right", 2, 0));

    // Text displays with units, titles and borders.
    CmRef<UIntValue> gain = CmRef<UIntValue>::adopt(new UIntValue(-60, 12));
    gain->setValue(-6);
    CmRef<UIntValue> tune = CmRef<UIntValue>::adopt(new UIntValue(400, 480));
    tune->setValue(440);
    UTextDisplay* gainDisplay = new UTextDisplay(URect(10, 34, 230, 52), UTextDisplay::kBorder, gain.get(), "Gain", -1);
    gainDisplay->setUnit("dB");
    backdrop->addChild(gainDisplay);
    UTextDisplay* tuneDisplay = new UTextDisplay(
        URect(240, 34, 470, 52), UTextDisplay::kBorder | UTextDisplay::kTitleRight, tune.get(), "Tuning", 120);
    tuneDisplay->setUnit("Hz");
    backdrop->addChild(tuneDisplay);

    // Frames of every kind.
    const int32_t kinds[] = {UFrame::kWorkArea,       UFrame::kDialogFrame, UFrame::kGroupFrame,
                             UFrame::kTopTabInactive, UFrame::kSeparator,   UFrame::kSolidRect,
                             UFrame::kFrameRect,      UFrame::kInvisible,   UFrame::kMouseDownTrue};
    // Nine frames of 44 pixels at a step of 51 leave gaps of 7. The last one runs from 418 to 462
    // and stays inside the 480-pixel window.
    int32_t x = 10;
    for (int32_t kind : kinds)
    {
        UFrame* frame = new UFrame(URect(x, 62, x + 44, 122), kind, kind == UFrame::kGroupFrame ? "Group" : nullptr);
        // Kinds below zero get the solid brush. The check further down expects that colour in the
        // sixth frame, kSolidRect.
        if (kind < 0)
            frame->setBackground(UBrush::UBrushFromColor(UColor::UColorFromRGB24(kSolid)));
        backdrop->addChild(frame);
        x += 51;
    }

    // Images: fitted, repeated across and down, nine-part with and without
    // the middle.
    CmRef<UDIBitmap> photo = paintedBitmap(100, 50, kPhoto, URect(0, 40, 100, 50), 0xF0C020);
    // The light part is the top left quarter of the tile, 5 x 4 pixels. A pixel in the right half
    // of a copy is therefore dark, which shows where each copy starts.
    CmRef<UDIBitmap> tile = paintedBitmap(10, 8, kTileDark, URect(0, 0, 5, 4), 0xF0F0F0);
    // The corner colour lies from 2 to 8, inside the 10-pixel margin passed to the nine-part
    // images. It should show up in the corners and not in the middle.
    CmRef<UDIBitmap> nine = paintedBitmap(30, 30, kEdge, URect(2, 2, 8, 8), kCorner);
    backdrop->addChild(new UScaledImage(URect(10, 132, 70, 192), photo.get(), UImage::kKeepAspect));
    // The 105-pixel frame takes ten whole tiles and half of an eleventh. The last copy runs from
    // 180 to 185 and shows just its left half.
    backdrop->addChild(new URepeatedImage(URect(80, 132, 185, 140), tile.get(), UImage::kHorizontalRepeat));
    backdrop->addChild(new URepeatedImage(URect(80, 150, 90, 192), tile.get(), UImage::kVerticalRepeat));
    backdrop->addChild(new UTiledMarginImage(URect(200, 132, 300, 192), nine.get(), UImage::kTiledMargin, 10));
    backdrop->addChild(new UTiledBorderImage(URect(310, 132, 410, 192), nine.get(), UImage::kTiledBorder, 10));
    {
        // The screen object is made before the whole window is drawn and released straight after
        // it.
        UScreen* screen = new UScreen(window, nullptr);
        window->draw(FTypes::Rect(0, 0, 480, 300));
        screen->release();
    }

    cairo_surface_t* surface = native->getSurface();
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(surface);
    // The stride counts bytes, so the row is found on a byte pointer and only then read as 32-bit
    // pixels. The mask drops the top byte, which is not part of the colour.
    auto rgb = [surface](int32_t px, int32_t py)
    {
        const uint8_t* row = cairo_image_surface_get_data(surface) + py * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[px] & 0xFFFFFF;
    };
    // Channels are compared one by one with a tolerance of 3. A difference of the whole numbers
    // would weigh a step in red 65536 times as much as one in blue.
    auto near = [](uint32_t actual, uint32_t expected)
    {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 3)
                return false;
        return true;
    };
    // The solid frame (the sixth) is filled with its brush.
    EXPECT_PRED2(near, rgb(10 + 5 * 51 + 22, 92), kSolid);
    // The fitted photo: 60 x 30 at a vertical offset of 15; white above.
    EXPECT_PRED2(near, rgb(40, 132 + 20), kPhoto);
    // Fitting 100 x 50 into 60 x 60 scales by 0.6, so the picture covers rows 15 to 45 of the
    // frame. Row 5 is above it and stays white, while row 20 comes from about source row 8, clear
    // of the strip that begins at row 40.
    EXPECT_PRED2(near, rgb(40, 132 + 5), 0xFFFFFFu);
    // Tiles: the dark part of the first copy, and of the cut last one.
    EXPECT_PRED2(near, rgb(80 + 7, 132 + 2), kTileDark);
    // Pixel 182 is in the light left half of the cut copy, and 187 lies past the frame's right
    // edge at 185, so the repeat must have been clipped.
    EXPECT_PRED2(near, rgb(180 + 2, 132 + 1), 0xF0F0F0u);
    EXPECT_PRED2(near, rgb(185 + 2, 132 + 1), 0xFFFFFFu);
    // Nine parts: a corner, and the border image's untouched middle.
    EXPECT_PRED2(near, rgb(200 + 4, 132 + 4), kCorner);
    // Both points are the centres of their frames. The border image leaves its centre to the white
    // backdrop, and the margin image fills it with the middle of the bitmap.
    EXPECT_PRED2(near, rgb(360, 162), 0xFFFFFFu);
    EXPECT_PRED2(near, rgb(250, 162), kEdge);

    // The view tree goes first, while the native window it was drawn on still exists.
    window->release();
    PlatformWindow::dispose(native);
    // The current scheme is reset before the local reference to it ends with the test.
    UScheme::setCurrentScheme(nullptr);
    startuptables::releaseMeasuringDevice();
}
