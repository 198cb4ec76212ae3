#pragma once
// URotateAnimation: turns an animated bitmap once around its centre, 0.1
// radian (single precision) per 10-millisecond tick; the last picture shown
// is turned by 6.3. The picture is captured once, at the size of the drawn
// source rect, on the first draw after each start.

#include "base/object/cmref.h"
#include "gui/animation/uanimation.h"
#include "gui/bitmaps/udibitmap.h"

class URotateAnimation : public UAnimation
{
    CM_DECLARE_CLASS(URotateAnimation, UAnimation)
public:
    static constexpr int32_t kInterval = 10;
    static constexpr float kAngleStep = 0.1f;

    // The bitmap is not counted: its owner keeps it while the rotation runs.
    URotateAnimation(UView* view, UAnimatedBitmap* bitmap) : UAnimation(view, kInterval), bitmap(bitmap) {}
    URotateAnimation(const URotateAnimation& other) = default;

    float getAngle() const { return angle; }

    // Angle 0, the picture to be captured again. True.
    bool prepare() override;
    bool step() override;
    // The captured picture turned by the current angle into destination;
    // false for an empty source rect.
    bool drawFrame(UDrawDevice& device, const URect& source, const URect& destination) override;

private:
    UAnimatedBitmap* bitmap;
    CmRef<UDIBitmap> sourceCopy;
    CmRef<UDIBitmap> work;
    float angle = 0.0f;
    bool captured = false;
};
