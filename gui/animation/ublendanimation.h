#pragma once
// UBlendAnimation: makes an animated bitmap pulse by fading its delegate out
// to opacity 0 and in again to 255, 8 steps of opacity per 20-millisecond
// tick. It starts by fading in when the delegate is less than opaque; after
// a stop request it ends during a fade-in as soon as the opacity is within 8
// of the delegate's own, and rests there exactly. Optional pauses at full and
// zero opacity last the hold time (milliseconds of the controller's clock).

#include <cstdint>

#include "gui/animation/uanimation.h"

class UBlendAnimation : public UAnimation
{
    CM_DECLARE_CLASS(UBlendAnimation, UAnimation)
public:
    enum State : int32_t
    {
        kFadingOut = 0,
        kHoldingAtZero = 1,
        kFadingIn = 2,
        kHoldingAtFull = 3,
    };
    static constexpr int32_t kInterval = 20;
    static constexpr int32_t kAlphaStep = 8;

    // The bitmap is not counted: its owner keeps it while the blend runs.
    UBlendAnimation(UView* view, UAnimatedBitmap* bitmap) : UAnimation(view, kInterval), bitmap(bitmap) {}
    UBlendAnimation(const UBlendAnimation& other) = default;

    int32_t getAlpha() const { return alpha; }
    int32_t getTargetAlpha() const { return targetAlpha; }
    int32_t getState() const { return state; }
    void setHoldTime(int32_t milliseconds) { holdTime = milliseconds; }

    // The delegate's opacity (255 unless it is a device-independent bitmap
    // with an opacity of its own): where the blend starts and rests.
    bool prepare() override;
    bool step() override;
    // The delegate at the current opacity (mode 6). True.
    bool drawFrame(UDrawDevice& device, const URect& source, const URect& destination) override;

private:
    UAnimatedBitmap* bitmap;
    int32_t alpha = 255;
    int32_t targetAlpha = 255;
    int32_t holdTime = 0;
    int32_t holdEnd = 0;
    int32_t state = kFadingOut;
};
