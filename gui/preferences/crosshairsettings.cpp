/*
 * Keeps the process's one set of cross-hair values in a file-local record; setters normalise
 * widths and colours before storing, and no change is announced.
 */
#include "gui/preferences/crosshairsettings.h"

namespace
{

struct Settings
{
    bool enabled = false;
    int32_t maskWidth = CrossHairSettings::kDefaultMaskWidth;
    uint32_t maskColor = CrossHairSettings::kDefaultMaskColor;
    uint32_t lineColor = CrossHairSettings::kDefaultLineColor;
    int32_t lineStyle = CrossHairSettings::kDefaultLineStyle;
};

Settings gSettings;

}  // namespace

bool CrossHairSettings::isEnabled()
{
    return gSettings.enabled;
}

void CrossHairSettings::setEnabled(bool on)
{
    gSettings.enabled = on;
}

int32_t CrossHairSettings::getMaskWidth()
{
    return gSettings.maskWidth;
}

void CrossHairSettings::setMaskWidth(int64_t width)
{
    // The range check runs in 64 bits before the narrowing, so 4294967298 becomes 3 instead of
    // wrapping to 2, and -5 becomes 0.
    gSettings.maskWidth = int32_t(width < 0 ? 0 : width > kMaxMaskWidth ? kMaxMaskWidth : width);
}

uint32_t CrossHairSettings::getMaskColor()
{
    return gSettings.maskColor;
}

void CrossHairSettings::setMaskColor(uint32_t rgb)
{
    // Bits above the colour are dropped: 0xFF123456 is kept as 0x123456.
    gSettings.maskColor = rgb & 0xFFFFFF;
}

uint32_t CrossHairSettings::getLineColor()
{
    return gSettings.lineColor;
}

void CrossHairSettings::setLineColor(uint32_t rgb)
{
    gSettings.lineColor = rgb & 0xFFFFFF;
}

int32_t CrossHairSettings::getLineStyle()
{
    return gSettings.lineStyle;
}

void CrossHairSettings::setLineStyle(int32_t style)
{
    gSettings.lineStyle = style;
}

void CrossHairSettings::reset()
{
    // The record's initialisers are the defaults, so this switches the cross-hair off as well.
    gSettings = Settings();
}
