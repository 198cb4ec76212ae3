/*
 * Reduces text placement, single characters and text extents to the device's own font measurements
 * and drawText.
 */
#include "gui/drawing/udrawdevice.h"

CM_DEFINE_ABSTRACT_CLASS(UDrawDevice, CmObject)

void UDrawDevice::drawTextInRect(const char* text, const URect& rect, int32_t flags, int32_t inset)
{
    UTextMetrics metrics;
    getFontMetrics(metrics);
    const int32_t width = getTextWidth(text);
    const int32_t a = metrics.ascent;
    const int32_t d = metrics.descent;

    int32_t x = 0;
    switch (flags & kAlignHorizontalMask)
    {
        case kAlignLeft:
            x = rect.left + inset;
            break;
        case kAlignRight:
            x = rect.right - width - inset;
            break;
        default:
            // The leftover width is halved toward zero: left 10, right 110 and width 41 give 10 +
            // 59 / 2 = 39.
            x = rect.left + (rect.right - rect.left - width) / 2;
            break;
    }
    int32_t y = 0;
    switch (flags & kAlignVerticalMask)
    {
        case kAlignTop:
            y = rect.top + a - d + 1;
            break;
        // The baseline on the bottom edge: descenders fall outside.
        case kAlignBottom:
            y = rect.bottom;
            break;
        default:
            // Centres the box of ascent plus descent, then goes down by the ascent to the
            // baseline: top 0, bottom 20, ascent 10 and descent 3 give 10 + 7 / 2 = 13.
            y = rect.top + a + (rect.bottom - rect.top - (a + d)) / 2;
            break;
    }
    drawText(text, UPoint(x, y));
}

void UDrawDevice::drawChar(char character, const UPoint& point)
{
    // drawText takes a terminated string; this one lives only until the call returns.
    const char text[2] = {character, '\0'};
    drawText(text, point);
}

int32_t UDrawDevice::getTextExtent(const char* text, URect& rect)
{
    UTextMetrics metrics;
    getFontMetrics(metrics);
    const int32_t height = metrics.ascent + metrics.descent;
    rect = URect(0, 0, getTextWidth(text), height);
    return height;
}
