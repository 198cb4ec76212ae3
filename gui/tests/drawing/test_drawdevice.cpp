#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "testsupport/drawing/recordingdrawdevice.h"

// The recording device's fixed metrics: ascent 10, descent 3, 7 pixels per
// character.
TEST(UDrawDevice, DrawTextInRectPlacesByTheFlags)
{
    const URect rect(100, 50, 200, 90);  // 100 x 40
    const int32_t inset = 5;
    // "abcd" is 28 pixels wide.
    const struct
    {
        int32_t flags;
        int32_t x;
        int32_t y;
    } cases[] = {
        {0x00, 136, 73},                   // centred: 100 + (100 - 28) / 2; 50 + 10 + (40 - 13) / 2
        {0x21, 105, 90},                   // left + inset, baseline on the bottom edge
        {0x01, 105, 73}, {0x02, 167, 73},  // right - width - inset
        {0x10, 136, 58},                   // top + ascent - descent + 1
        {0x12, 167, 58}, {0x03, 136, 73},  // any other horizontal value centres
        {0x30, 136, 73},                   // any other vertical value centres
    };
    for (const auto& c : cases)
    {
        RecordingDrawDevice device;
        device.drawTextInRect("abcd", rect, c.flags, inset);
        const auto drawn = device.callsNamed("drawText");
        ASSERT_EQ(drawn.size(), 1u) << c.flags;
        EXPECT_EQ(drawn[0].arguments, (std::vector<int32_t>{c.x, c.y})) << std::hex << c.flags;
        EXPECT_EQ(drawn[0].text, "abcd");
    }

    // The inset changes nothing when centring horizontally.
    for (int32_t flags : {0x00, 0x10})
    {
        RecordingDrawDevice plain;
        RecordingDrawDevice inset;
        plain.drawTextInRect("abcd", rect, flags, 0);
        inset.drawTextInRect("abcd", rect, flags, 30);
        EXPECT_EQ(plain.getCalls()[0].arguments, inset.getCalls()[0].arguments) << flags;
    }

    // A text wider than the rectangle is neither cut nor clipped: centring
    // truncates toward zero on the left side.
    RecordingDrawDevice wide;
    wide.drawTextInRect("abcdefghijklmnop", URect(0, 0, 101, 13), 0, 0);
    EXPECT_EQ(wide.getCalls()[0].arguments, (std::vector<int32_t>{-5, 10}));
}

TEST(UDrawDevice, TextExtentAndCharacterShareTheDeviceMeasures)
{
    RecordingDrawDevice device;
    URect extent(1, 2, 3, 4);
    EXPECT_EQ(device.getTextExtent("", extent), 13);
    EXPECT_EQ((std::vector<int32_t>{extent.left, extent.top, extent.right, extent.bottom}),
              (std::vector<int32_t>{0, 0, 0, 13}));
    EXPECT_EQ(device.getTextExtent("abc", extent), 13);
    EXPECT_EQ(extent.right, 21);

    device.drawChar('Q', UPoint(4, 9));
    ASSERT_EQ(device.getCalls().size(), 1u);
    EXPECT_EQ(device.getCalls()[0].text, "Q");
    EXPECT_EQ(device.getCalls()[0].arguments, (std::vector<int32_t>{4, 9}));
}

TEST(UDrawDevice, NamedColourStateOutsideTheTableIsBlack)
{
    RecordingDrawDevice device;
    device.setBrushNamedColor(12);
    EXPECT_EQ(device.getBrush().getColor().getRGB24(), 0xFF0000u);
    device.setBrushNamedColor(40);
    EXPECT_EQ(device.getBrush().getColor().getRGB24(), 0u);
    device.setPenNamedColor(1);
    EXPECT_EQ(device.getPen().getColor().getRGB24(), 0xFFFFFFu);
    device.setPenNamedColor(-3);
    EXPECT_EQ(device.getPen().getColor().getRGB24(), 0u);
    EXPECT_EQ(device.getPen().getWidth(), 1);
    EXPECT_TRUE(device.isKindOf("UDrawDevice"));
}
