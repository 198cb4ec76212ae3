#pragma once
// CRgbaColor: the colour value of the classic view classes, 8 bits per
// channel. Toward the toolkit the red, green and blue make a UColor and the
// alpha becomes a separate factor (alpha / 255).

#include <cstdint>

#include "gui/drawing/ucolor.h"

struct CRgbaColor
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    UColor toColor() const { return UColor::UColorFromRGB24(uint32_t(red) << 16 | uint32_t(green) << 8 | blue); }
    float alphaFactor() const { return float(alpha) / 255.0f; }
    // The colour's components with alpha 255.
    static CRgbaColor fromColor(const UColor& color)
    {
        const uint32_t rgb = color.getRGB24();
        return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
    }
    bool operator==(const CRgbaColor& other) const = default;
};

inline constexpr CRgbaColor colorCyan{0, 255, 255, 255};
inline constexpr CRgbaColor colorMagenta{255, 0, 255, 255};
inline constexpr CRgbaColor colorYellow{255, 255, 0, 255};
inline constexpr CRgbaColor colorBlue{0, 0, 255, 255};
inline constexpr CRgbaColor colorGreen{0, 255, 0, 255};
inline constexpr CRgbaColor colorRed{255, 0, 0, 255};
inline constexpr CRgbaColor colorGrey{127, 127, 127, 255};
inline constexpr CRgbaColor colorWhite{255, 255, 255, 255};
inline constexpr CRgbaColor colorBlack{0, 0, 0, 255};
inline constexpr CRgbaColor colorTransparentWhite{255, 255, 255, 0};
