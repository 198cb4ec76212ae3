#pragma once
// CrossHairSettings: the cross-hair cursor's process-wide look, shared by
// the cursors that draw it and the preference page that edits it. Main
// thread only, no locking.

#include <cstdint>

class CrossHairSettings
{
public:
    static constexpr int32_t kDefaultMaskWidth = 2;
    static constexpr uint32_t kDefaultMaskColor = 0xFFFFFF;
    static constexpr uint32_t kDefaultLineColor = 0x000000;
    static constexpr int32_t kDefaultLineStyle = 2;
    // Mask widths are clamped to 0..kMaxMaskWidth (0: no band), so that no
    // stored width overflows the band's geometry.
    static constexpr int32_t kMaxMaskWidth = 3;

    static bool isEnabled();
    static void setEnabled(bool on);
    static int32_t getMaskWidth();
    static void setMaskWidth(int64_t width);
    // Colours as 0xRRGGBB.
    static uint32_t getMaskColor();
    static void setMaskColor(uint32_t rgb);
    static uint32_t getLineColor();
    static void setLineColor(uint32_t rgb);
    // 0 solid, any other value dotted.
    static int32_t getLineStyle();
    static void setLineStyle(int32_t style);
    // Back to the values at process start.
    static void reset();
};
