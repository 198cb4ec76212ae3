// One window with a generated digit strip spelling a read-out left to right
// and bottom to top, a film-strip lamp and a segmented level meter with its
// peak, drawn through the window's cairo surface. Nothing is scaled, so the
// checks read exact pixels.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmapfont.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/controls/ubitmapdisplay.h"
#include "gui/controls/ubitmapscale.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/tests/bitmaps/pixeltesthelpers.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/events/eventtesthelpers.h"
#include "gui/text/ubitmaptextdisplay.h"
#include "gui/values/numbers/uintvalue.h"

namespace
{

constexpr const char* kDigits = "0123456789:";
constexpr int32_t kCellWidth = 8;
constexpr int32_t kCellHeight = 12;
constexpr uint32_t kInk = 0xFF30E060;
constexpr uint32_t kRed = 0xFFE03020;
constexpr uint32_t kGreen = 0xFF30C040;
constexpr uint32_t kGap = 0xFF102010;
constexpr uint32_t kUnlit = 0xFF303030;
constexpr uint32_t kLamps[] = {0xFF202020, 0xFF2040E0, 0xFF20C0C0, 0xFFE0C020, 0xFFE02020};

// 3 x 5 dot patterns, one row of three bits per entry, top row first.
constexpr uint8_t kDots[11][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {0, 2, 0, 2, 0},
};

// Whether pixel (x, y) of a glyph cell is inked: each dot is 2 x 2 pixels
// from (1, 1).
bool inked(int32_t glyph, int32_t x, int32_t y)
{
    const int32_t dotX = (x - 1) / 2, dotY = (y - 1) / 2;
    if (x < 1 || y < 1 || dotX > 2 || dotY > 4)
        return false;
    return (kDots[glyph][dotY] >> (2 - dotX)) & 1;
}

// The digit strip: one row of cells for writing left to right, or the same
// turned a quarter anticlockwise for writing bottom to top.
CmRef<UDIBitmap> digitStrip(bool turned)
{
    const int32_t along = 11 * kCellWidth;
    CmRef<UDIBitmap> strip =
        CmRef<UDIBitmap>::adopt(new UDIBitmap(turned ? UPoint(kCellHeight, along) : UPoint(along, kCellHeight), 32));
    for (int32_t x = 0; x < along; ++x)
        for (int32_t y = 0; y < kCellHeight; ++y)
            if (inked(x / kCellWidth, x % kCellWidth, y))
            {
                if (turned)
                    setPixel(*strip, y, along - 1 - x, kInk);
                else
                    setPixel(*strip, x, y, kInk);
            }
    strip->pixelsChanged();
    return strip;
}

uint32_t litRow(int32_t y)
{
    if (y % 4 == 3)
        return kGap;
    return y < 40 ? kRed : kGreen;
}

CmRef<UDIBitmap> filled(int32_t width, int32_t height, uint32_t (*color)(int32_t x, int32_t y))
{
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(width, height), 32));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            setPixel(*bitmap, x, y, color(x, y));
    bitmap->pixelsChanged();
    return bitmap;
}

class BitmapMeterSnapshot : public controltest::ControlWindow
{
protected:
    uint32_t pixel(int32_t x, int32_t y) { return eventtest::pixelAt(window->getNativeWindow(), x, y); }
};

}  // namespace

TEST_F(BitmapMeterSnapshot, ReadOutsLampAndMeterInOneWindow)
{
    const uint8_t startTop = UDrawDevice::kAlignLeft | UDrawDevice::kAlignTop;
    const UBrush black = UBrush::UBrushFromColor(UColor::UColorFromRGB24(0));

    CmRef<UDIBitmap> across = digitStrip(false);
    CmRef<UBitmapFont> font = CmRef<UBitmapFont>::adopt(UBitmapFont::create(across.get(), kDigits, 11, 0, 1));
    UBitmapTextDisplay* readOut =
        new UBitmapTextDisplay(URect(10, 10, 90, 22), 0, nullptr, font.get(), "12:34", startTop);
    readOut->setBrush(black);
    window->addChild(readOut);

    CmRef<UDIBitmap> upward = digitStrip(true);
    CmRef<UBitmapFont> turned = CmRef<UBitmapFont>::adopt(UBitmapFont::create(upward.get(), kDigits, 11, 0, 8));
    UBitmapTextDisplay* label =
        new UBitmapTextDisplay(URect(10, 40, 22, 140), 0, nullptr, turned.get(), "12:34", startTop);
    label->setBrush(black);
    window->addChild(label);

    CmRef<UDIBitmap> lamps = filled(20, 100, [](int32_t, int32_t y) { return kLamps[y / 20]; });
    CmRef<UIntValue> lampValue = CmRef<UIntValue>::adopt(new UIntValue(0, 4));
    lampValue->setValue(3);
    window->addChild(new UBitmapDisplay(URect(110, 10, 130, 30), lampValue.get(), lamps.get()));

    CmRef<UDIBitmap> lit = filled(16, 100, [](int32_t, int32_t y) { return litRow(y); });
    CmRef<UDIBitmap> unlit = filled(16, 100, [](int32_t, int32_t) { return kUnlit; });
    CmRef<UIntValue> level = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    level->setValue(50);
    CmRef<UIntValue> peak = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    peak->setValue(80);
    UBitmapScale* meter = new UBitmapScale(URect(150, 10, 166, 110), level.get(), peak.get(), UBitmapScale::kVertical,
                                           lit.get(), unlit.get(), UPoint(0, 0));
    meter->setSegmentSize(4);
    window->addChild(meter);

    window->redraw();

    // The read-out: glyph i of "12:34" is cell i of the line, inked where its
    // dots are, black between them.
    const char* text = "12:34";
    int32_t wrong = 0;
    for (int32_t i = 0; i < 5; ++i)
    {
        const int32_t glyph = text[i] == ':' ? 10 : text[i] - '0';
        for (int32_t y = 0; y < kCellHeight; ++y)
            for (int32_t x = 0; x < kCellWidth; ++x)
            {
                const uint32_t expected = inked(glyph, x, y) ? kInk : 0xFF000000;
                wrong += pixel(10 + i * kCellWidth + x, 10 + y) != expected;
                // Turned: along the text is up from the label's bottom (140),
                // across is right from its left (10).
                wrong += pixel(10 + y, 139 - (i * kCellWidth + x)) != expected;
            }
    }
    EXPECT_EQ(wrong, 0);
    // Above the turned text the label is only background.
    EXPECT_EQ(pixel(11, 40), 0xFF000000u);

    // The lamp shows frame 3.
    EXPECT_EQ(pixel(110, 10), kLamps[3]);
    EXPECT_EQ(pixel(129, 29), kLamps[3]);

    // The meter: lit rows 52..100, the peak segment rows 20..24, unlit
    // elsewhere.
    for (int32_t y = 0; y < 100; ++y)
    {
        const bool on = y >= 52 || (y >= 20 && y < 24);
        EXPECT_EQ(pixel(155, 10 + y), on ? litRow(y) : kUnlit) << "meter row " << y;
    }
}
