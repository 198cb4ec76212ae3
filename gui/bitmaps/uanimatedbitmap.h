#pragma once
// UAnimatedBitmap: a delegated bitmap that a running animation may draw
// instead of the delegate. Whoever runs the animation sets it when the
// animation starts and clears it when it ends; the bitmap does not own it.

#include "gui/bitmaps/udelegatedbitmap.h"

// What an animation offers the bitmap it runs on: its own drawing of the
// current step, true when it drew.
class IBitmapAnimationDrawing
{
public:
    virtual bool drawAnimation(UPhysicalDrawDevice& device, const URect& source, const URect& destination) = 0;

protected:
    ~IBitmapAnimationDrawing() = default;
};

class UAnimatedBitmap : public UDelegatedBitmap
{
    CM_DECLARE_CLASS(UAnimatedBitmap, UDelegatedBitmap)
public:
    explicit UAnimatedBitmap(UBitmap* bitmap) : UDelegatedBitmap(bitmap) {}
    UAnimatedBitmap(const UAnimatedBitmap& other) : UDelegatedBitmap(other), animation(other.animation) {}

    IBitmapAnimationDrawing* getAnimation() const { return animation; }
    void setAnimation(IBitmapAnimationDrawing* running) { animation = running; }

    // The animation's picture when it draws one, else the delegate's.
    bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int16_t mode) override
    {
        if (animation && animation->drawAnimation(device, source, destination))
            return true;
        return UDelegatedBitmap::draw(device, source, destination, mode);
    }

private:
    IBitmapAnimationDrawing* animation = nullptr;
};
