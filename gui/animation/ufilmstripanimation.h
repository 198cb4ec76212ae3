#pragma once
// UFilmStripAnimation: plays the frames of a film strip one per tick, at the
// strip's frame interval: forward, backward, or back and forth (frame 0 shown
// twice at the lower turn, the last frame once at the upper turn), once or
// repeating.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/animation/uanimation.h"
#include "gui/bitmaps/ufilmstrip.h"

class UFilmStripAnimation : public UAnimation
{
    CM_DECLARE_CLASS(UFilmStripAnimation, UAnimation)
public:
    static constexpr uint8_t kDirectionForward = 16;
    static constexpr uint8_t kDirectionBackward = 32;

    // The strip's interval and current frame; a reference on the strip.
    UFilmStripAnimation(UView* view, UFilmStrip* strip);
    // Interval 1000, no view, no strip.
    static UFilmStripAnimation* UFilmStripAnimationDefault() { return new UFilmStripAnimation(); }
    UFilmStripAnimation(const UFilmStripAnimation& other) = default;

    UFilmStrip* getStrip() const { return strip.get(); }
    // The frame shown next.
    int32_t getFrame() const { return frame; }
    uint8_t getDirection() const { return direction; }

    // Backward mode starts at the last frame, every other at frame 0. True.
    bool prepare() override;
    bool step() override;
    // The frame centred in destination; false when the frame lies outside
    // the strip.
    bool drawFrame(UDrawDevice& device, const URect& source, const URect& destination) override;

private:
    UFilmStripAnimation() : UAnimation(nullptr, 1000) {}
    int32_t frameCount() const { return strip ? strip->getFrameCount() : 0; }

    CmRef<UFilmStrip> strip;
    int32_t frame = 0;
    uint8_t direction = kDirectionForward;
};
