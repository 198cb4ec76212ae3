#pragma once
// UVolumeSlider: a slider with the volume-wedge look that always jumps to
// the click (options volume | jump | horizontal-small | horizontal).
// GUI thread only.

#include "gui/controls/sliders/uslider.h"

class UVolumeSlider : public USlider
{
    CM_DECLARE_CLASS_COMMON(UVolumeSlider, USlider)
public:
    static constexpr uint32_t kOptions = kVolume | kJump | kHorizontalSmall | kHorizontal;

    UVolumeSlider(const FTypes::Rect& frame, UValue* value) : USlider(frame, kOptions, value) {}
    UVolumeSlider() = default;
    CmObject* clone() const override;
};
