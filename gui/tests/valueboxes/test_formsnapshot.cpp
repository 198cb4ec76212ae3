// A form window with text fields, a password field, value boxes and every
// switch variant, drawn into the window's pixels. The checks read pixels of
// plain fills only (no text, no themed faces).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/controls/buttons/ublinkswitch.h"
#include "gui/controls/buttons/ucustomswitch.h"
#include "gui/controls/buttons/uiconswitch.h"
#include "gui/controls/buttons/ustatetextswitch.h"
#include "gui/controls/buttons/utextswitch.h"
#include "gui/controls/buttons/utransparentbutton.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/controls/recordingscheme.h"
#include "gui/tests/events/eventtesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/text/upassworddisplay.h"
#include "gui/text/utextedit.h"
#include "gui/valueboxes/urationalvaluebox.h"
#include "gui/valueboxes/uvaluebox.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/numbers/urationalvalue.h"
#include "gui/views/udrawport.h"
#include "platform/graphics/platformpixels.h"
#include "platform/windows/platformwindow.h"

namespace
{

// The two colours the checks look for, one on the custom switch's face and one on the value bar's
// handle. They differ by far more than the tolerance of near(), so neither can pass for the other.
constexpr uint32_t kCustomFace = 0x2E8B57;
constexpr uint32_t kHandle = 0xC02060;

// A film strip of frames 24 x 16, each a shade of its own with a dark top
// line, so the frames can be told apart in the picture.
CmRef<UDIBitmap> strip(int32_t frames)
{
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(24, frames * 16), 32));
    for (int32_t y = 0; y < frames * 16; y++)
    {
        // Integer division gives the frame and the remainder its row: y = 35 is row 3 of frame 2,
        // which gets the components 120, 140 and 200. Row 0 of each frame has 40 as its last
        // component, which makes the dark line. From frame 7 on, 60 + 30 * frame no longer fits in
        // a byte and would wrap; the strips built here have 4 and 2 frames.
        const int32_t frame = y / 16;
        const uint32_t colour = PlatformPixels::make(255, uint8_t(60 + 30 * frame), uint8_t(180 - 20 * frame),
                                                     uint8_t(y % 16 == 0 ? 40 : 200));
        for (int32_t x = 0; x < 24; x++)
            PlatformPixels::write(bitmap->getRow(y), x, colour);
    }
    return bitmap;
}

CmRef<UDIBitmap> icon()
{
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(12, 12), 32));
    // Diagonal stripes two pixels wide: in row 0, columns 0 and 1 are dark and columns 2 and 3 are
    // all zero, and each further row shifts the pattern one pixel to the left.
    for (int32_t y = 0; y < 12; y++)
        for (int32_t x = 0; x < 12; x++)
            PlatformPixels::write(bitmap->getRow(y), x,
                                  (x + y) % 4 < 2 ? PlatformPixels::make(255, 30, 30, 30)
                                                  : PlatformPixels::make(0, 0, 0, 0));
    return bitmap;
}

// Handed to the custom switch as its paint callback. It fills the whole client area with one
// colour, so a pixel well inside the switch can be compared exactly; the pressed face is black and
// would fail that comparison.
void paintCustomFace(UDrawPort& port, const URect& client, bool pressed, UValue*)
{
    port.setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(pressed ? 0x000000 : kCustomFace)));
    port.fillRect(client);
}

// The pixel is within 3 of the colour in each channel (colours pass through
// 16-bit components on their way to the surface).
bool near(PlatformWindow* native, int32_t x, int32_t y, uint32_t rgb)
{
    const uint32_t actual = eventtest::pixelAt(native, x, y);
    // Walks the three low bytes and ignores the top one. The channels are made signed before
    // subtracting, because an unsigned 0x55 - 0x57 would wrap to a huge number instead of giving
    // -2, which is within the tolerance.
    for (int32_t shift = 0; shift < 24; shift += 8)
        if (std::abs(int32_t((actual >> shift) & 0xFF) - int32_t((rgb >> shift) & 0xFF)) > 3)
            return false;
    return true;
}

class FormSnapshotTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        // The base class has to run first, since it provides the window that is disposed of and
        // replaced below.
        ControlWindow::SetUp();
        startuptables::acquireMeasuringDevice();
        // A bigger window than the fixture's.
        window->dispose();
        // The edges are left, top, right and bottom, so this is 480 x 300, enough for the
        // rightmost box, which ends at x = 470.
        window = new controltest::LoggingWindow(FTypes::Rect(100, 100, 580, 400));
        window->show();
        window->setDeferDrawing(false);
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the window goes while the measuring device is still held.
        ControlWindow::TearDown();
        startuptables::releaseMeasuringDevice();
    }

    // As members, the fonts and the language exist before SetUp runs and outlast TearDown, so they
    // cover the whole life of the window.
    FixtureFonts fonts;
    FixedLanguage language{ULanguageInfo::kEnglish};
};

TEST_F(FormSnapshotTest, TextFieldsValueBoxesAndSwitchVariants)
{
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    scheme->initColors();
    scheme->initFonts();
    scheme->setSkinColor("valuebarhandle", UColor::UColorFromRGB24(kHandle));
    // Declared after the scheme, so it is destroyed first, while the scheme it refers to still
    // exists. It is in place before any control is created.
    controltest::SchemeScope schemeScope(scheme.get());

    // Text fields and the password.
    const uint32_t field = UTextDisplay::kBorder | UTextDisplay::kSizeDisplay;
    window->addChild(new UTextEdit(FTypes::Rect(10, 10, 230, 30), field, "Concert Grand", "Name", 160));
    window->addChild(new UTextEdit(FTypes::Rect(10, 40, 230, 60), field, "Hall", "Room", 160));
    window->addChild(new UPasswordDisplay(FTypes::Rect(10, 70, 230, 90), field, "secret", "Key", 160));

    // Value boxes: plain, with a bilinear value bar, LED, and a fraction.
    CmRef<UIntValue> gain = CmRef<UIntValue>::adopt(new UIntValue(-60, 12));
    gain->setValue(-6);
    CmRef<UIntValue> pan = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    // 75 in a range of 0 to 100 puts the bar's handle at 3/4, the position checked at the end.
    pan->setValue(75);
    CmRef<UIntValue> voices = CmRef<UIntValue>::adopt(new UIntValue(1, 256));
    voices->setValue(64);
    CmRef<URationalValue> meter = CmRef<URationalValue>::adopt(new URationalValue);
    meter->setFraction(3, 4);
    window->addChild(new UValueBox(FTypes::Rect(250, 10, 400, 30), field, gain.get(), "Gain", 80));
    UValueBox* panBox = new UValueBox(FTypes::Rect(250, 40, 400, 70),
                                      field | UValueBox::kHorizValueBar | UValueBox::kBilinear, pan.get(), "Pan", 80);
    window->addChild(panBox);
    window->addChild(
        new UValueBox(FTypes::Rect(250, 80, 400, 96), field | UTextDisplay::kLed, voices.get(), "Voices", 80));
    window->addChild(new URationalValueBox(FTypes::Rect(410, 10, 470, 30), UTextDisplay::kBorder, "", meter.get()));

    // Every switch variant.
    CmRef<UDIBitmap> onOffStrip = strip(4);
    CmRef<UDIBitmap> pushStrip = strip(2);
    CmRef<UDIBitmap> symbol = icon();
    // One value set to 1 and one left as created are shared by several switches, so both states
    // appear in the picture. Changing either would alter every switch attached to it.
    CmRef<UIntValue> on = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    on->setValue(1);
    CmRef<UIntValue> off = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    CmRef<UIntValue> waiting = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    // The rectangle is empty and gives only a position. The next switch starts at x = 44, which
    // leaves room for a strip frame 24 pixels wide.
    window->addChild(
        new UIconSwitch(FTypes::Rect(10, 120, 10, 120), onOffStrip.get(), symbol.get(), USwitchBase::kOnOff, on.get()));
    window->addChild(new UBlinkSwitch(FTypes::Rect(44, 120, 44, 120), onOffStrip.get(), on.get(), waiting.get()));
    window->addChild(new UTextSwitch(FTypes::Rect(80, 120, 160, 142), nullptr, "Push", USwitchBase::kPush, off.get()));
    window->addChild(
        new UTextSwitch(FTypes::Rect(170, 120, 250, 142), nullptr, "Latch", USwitchBase::kOnOff, on.get()));
    UTextSwitch* captioned =
        new UTextSwitch(FTypes::Rect(260, 120, 260, 120), pushStrip.get(), "Go", USwitchBase::kPush, off.get());
    window->addChild(captioned);
    // This rectangle is 24 x 16, exactly one frame of the strip.
    window->addChild(new UStateTextSwitch(FTypes::Rect(300, 120, 324, 136), onOffStrip.get(), "Off", "On", on.get(),
                                          USwitchBase::kOnOff));
    UCustomSwitch* custom =
        new UCustomSwitch(FTypes::Rect(340, 120, 380, 142), off.get(), &paintCustomFace, USwitchBase::kPush, nullptr);
    window->addChild(custom);
    // The three transparent buttons cover a symbol with a title, a title alone and a symbol alone.
    window->addChild(new UTransparentButton(FTypes::Rect(10, 160, 120, 184), off.get(), symbol.get(), 0, "Sustain"));
    window->addChild(new UTransparentButton(FTypes::Rect(130, 160, 240, 184), on.get(), nullptr, 0, "Sostenuto"));
    window->addChild(new UTransparentButton(FTypes::Rect(250, 160, 290, 184), off.get(), symbol.get(), 0, nullptr));

    // The picture must be drawn before the checks, which read pixels from the native window.
    window->invalidate();
    window->redraw();
    PlatformWindow* native = window->getNativeWindow();
    ASSERT_NE(native, nullptr);

    // The custom switch's own face, and the value bar's handle at 3/4.
    FTypes::Point face(20, 11);
    custom->localToWindow(face);
    EXPECT_TRUE(near(native, face.x, face.y, kCustomFace));
    // The bar's rectangles are in frame coordinates, the field's in local ones.
    const URect handleRect = panBox->getHandleRect();
    // Subtracting the box's left and top turns frame coordinates into local ones, and the extra 1
    // steps inside the handle's left edge. With the box at 250, a handle starting at 360 gives x =
    // 111.
    FTypes::Point handle(handleRect.left + 1 - panBox->getSize().left, handleRect.top - panBox->getSize().top);
    panBox->localToWindow(handle);
    EXPECT_TRUE(near(native, handle.x, handle.y, kHandle));
}

}  // namespace
