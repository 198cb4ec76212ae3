#pragma once
// URibbonSlider: a slider whose track is a film strip (the ribbon) showing
// the frame of the value, the frames cycling repeat-count times over the
// range, with an optional handle bitmap. Without a ribbon no background is
// drawn, without a handle bitmap no handle. GUI thread only.

#include "base/object/cmref.h"
#include "gui/controls/sliders/uslider.h"

class UBitmap;
class UFilmStrip;

class URibbonSlider : public USlider
{
    CM_DECLARE_CLASS_COMMON(URibbonSlider, USlider)
public:
    // options is a 16-bit word widened with its sign. Holds a reference to
    // each bitmap given.
    URibbonSlider(const FTypes::Rect& frame, int16_t options, UValue* value, UFilmStrip* ribbon, int32_t repeatCount,
                  UBitmap* handle);
    URibbonSlider() = default;
    CmObject* clone() const override;

    void drawBackground(UDrawPort& port, const URect& rect, bool partial) override;
    void drawHandle(UDrawPort& port, const URect& handle, bool partial) override;
    using USlider::drawBackground;

    // The ribbon's position for the value's normalized position.
    float ribbonPosition(float normalized) const;
    int32_t getRepeatCount() const { return repeatCount; }

private:
    CmRef<UFilmStrip> ribbon;
    CmRef<UBitmap> handleBitmap;
    int32_t repeatCount = 0;
};
