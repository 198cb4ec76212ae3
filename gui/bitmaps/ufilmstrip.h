#pragma once
// UFilmStrip: a bitmap that shows one frame of a source bitmap holding
// frameCount equal frames, side by side (horizontal) or stacked (vertical).
// Towards everybody else it is a bitmap of one frame's size whose bounds
// start at (0, 0); pixel operations go to the source, moved to the current
// frame. Frame sizes use truncating division, so source pixels past the last
// whole frame are never shown. Frame indexes are not range-checked: callers
// keep them within 0 .. frameCount - 1.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"

class UDrawDevice;

class UFilmStrip : public UBitmap
{
    CM_DECLARE_CLASS(UFilmStrip, UBitmap)
public:
    // A frame count of 0 is taken as 1. interval is the animation's frame
    // time in milliseconds; the strip keeps it for the animation.
    UFilmStrip(UBitmap* source, int32_t frameCount, bool horizontal, int32_t interval, int32_t initialFrame);
    UFilmStrip(const UFilmStrip& other);

    void setFrame(int32_t index);
    int32_t getFrame() const { return currentFrame; }
    int32_t getFrameCount() const { return frameCount; }
    bool isHorizontal() const { return horizontal; }
    int32_t getInterval() const { return interval; }
    UBitmap* getSource() const { return source.get(); }

    int32_t getFrameWidth();
    int32_t getFrameHeight();
    // Frame index's rectangle in source coordinates.
    void getFrameRect(URect& rect, int32_t index);
    // The frame of value 0..1 (clamped), rounded to the nearest.
    void getFrameRectForValue(URect& rect, float value);
    int32_t frameForValue(float value) const;
    // The first trunc(frameCount x fraction) frames from the source origin.
    void getLeadingFramesRect(URect& rect, float fraction);

    void drawFrame(UDrawDevice& device, const UPoint& topLeft, int32_t index);
    void drawFrameForValue(UDrawDevice& device, const UPoint& topLeft, float value);
    void drawLeadingFrames(UDrawDevice& device, const UPoint& topLeft, float fraction);

    // ----- UBitmap ------------------------------------------------------------
    void* getData() override;
    URect getRect() override;
    int32_t getWidth() override { return getFrameWidth(); }
    int32_t getHeight() override { return getFrameHeight(); }
    int32_t getDepth() override;
    void setMaskColor(const UColor& color) override;
    void clearMaskColor() override;
    bool hasMaskColor() override;
    UColor* getMaskColor() override;
    bool allocatePixels() override { return true; }
    bool drawFrom(UBitmap* bitmap, const URect& sourceRect, const URect& destination, int16_t mode) override;
    bool captureFrom(UPhysicalDrawDevice* device, const URect& deviceRect, const URect& bitmapRect,
                     int16_t mode) override;
    UBitmap* createSection(const URect& rect) override;
    bool draw(UPhysicalDrawDevice& device, const URect& sourceRect, const URect& destination, int16_t mode) override;
    bool touch(const UPoint&) override { return false; }

private:
    // Frame-local rectangle moved to the current frame's origin in the source.
    URect toSource(const URect& rect) const;
    // Draws rect of the source unscaled with its top-left corner at topLeft.
    void drawSourceRect(UDrawDevice& device, const URect& rect, const UPoint& topLeft);

    CmRef<UBitmap> source;
    int32_t frameCount = 1;
    bool horizontal = false;
    int32_t currentFrame = 0;
    int32_t interval = 100;
    UPoint frameOrigin;
};
