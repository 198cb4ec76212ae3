/*
 * Presents one frame of a larger source picture as a bitmap of its own. setFrame stores the
 * current frame's top-left corner in frameOrigin, and drawing, capturing and sectioning add it
 * through toSource before they reach the source. drawFrame and its relatives take another path:
 * they work out a rectangle from an index, value or fraction and leave the current frame alone.
 * Without a source the frame size is zero.
 */
#include "gui/bitmaps/ufilmstrip.h"

#include <algorithm>

#include "gui/drawing/udrawdevice.h"

CM_DEFINE_CLASS_RECORD(UFilmStrip, UBitmap, nullptr, 0)

UFilmStrip::UFilmStrip(UBitmap* source, int32_t frameCount, bool horizontal, int32_t interval, int32_t initialFrame)
    : source(CmRef<UBitmap>::retain(source)), frameCount(frameCount == 0 ? 1 : frameCount), horizontal(horizontal),
      interval(interval)
{
    // This must follow the initialisers, since setFrame reads source and horizontal and divides by
    // frameCount.
    setFrame(initialFrame);
}

UFilmStrip::UFilmStrip(const UFilmStrip& other)
    : UBitmap(other), source(other.source), frameCount(other.frameCount), horizontal(other.horizontal),
      currentFrame(other.currentFrame), interval(other.interval), frameOrigin(other.frameOrigin)
{
}

// The origin is computed from the source's size at this moment, so a source that changes size
// needs another setFrame. With a source 100 wide and 4 horizontal frames, index 2 gives (50, 0).
void UFilmStrip::setFrame(int32_t index)
{
    currentFrame = index;
    frameOrigin = horizontal ? UPoint(index * getFrameWidth(), 0) : UPoint(0, index * getFrameHeight());
}

int32_t UFilmStrip::getFrameWidth()
{
    const int32_t width = source ? source->getWidth() : 0;
    return horizontal ? width / frameCount : width;
}

int32_t UFilmStrip::getFrameHeight()
{
    const int32_t height = source ? source->getHeight() : 0;
    return horizontal ? height : height / frameCount;
}

void UFilmStrip::getFrameRect(URect& rect, int32_t index)
{
    const int32_t width = getFrameWidth();
    const int32_t height = getFrameHeight();
    rect = horizontal ? URect(index * width, 0, (index + 1) * width, height)
                      : URect(0, index * height, width, (index + 1) * height);
}

int32_t UFilmStrip::frameForValue(float value) const
{
    // Scaling by the last index makes 1 land on the last frame, and adding 0.5 before truncation
    // rounds. With 64 frames, 0.5 gives 31.5 + 0.5, frame 32.
    return int32_t(std::clamp(value, 0.0f, 1.0f) * float(frameCount - 1) + 0.5f);
}

void UFilmStrip::getFrameRectForValue(URect& rect, float value)
{
    getFrameRect(rect, frameForValue(value));
}

void UFilmStrip::getLeadingFramesRect(URect& rect, float fraction)
{
    // Truncation leaves out a partly reached frame: 10 frames at 0.55 give 5. fraction is used as
    // given, without the clamp of frameForValue.
    const int32_t count = int32_t(float(frameCount) * fraction);
    rect = horizontal ? URect(0, 0, count * getFrameWidth(), getFrameHeight())
                      : URect(0, 0, getFrameWidth(), count * getFrameHeight());
}

void UFilmStrip::drawFrame(UDrawDevice& device, const UPoint& topLeft, int32_t index)
{
    URect frame;
    getFrameRect(frame, index);
    drawSourceRect(device, frame, topLeft);
}

void UFilmStrip::drawFrameForValue(UDrawDevice& device, const UPoint& topLeft, float value)
{
    drawFrame(device, topLeft, frameForValue(value));
}

void UFilmStrip::drawLeadingFrames(UDrawDevice& device, const UPoint& topLeft, float fraction)
{
    URect frames;
    getLeadingFramesRect(frames, fraction);
    drawSourceRect(device, frames, topLeft);
}

void UFilmStrip::drawSourceRect(UDrawDevice& device, const URect& rect, const UPoint& topLeft)
{
    URect destination(rect);
    destination.moveTo(topLeft);
    device.drawBitmap(source.get(), rect, destination, kModeCopy);
}

URect UFilmStrip::toSource(const URect& rect) const
{
    // The rectangle is moved but not clipped to the frame. With frames 25 wide and origin 50,
    // local columns 0 to 30 become 50 to 80 and reach into the next frame.
    URect moved(rect);
    moved.offset(frameOrigin.x, frameOrigin.y);
    return moved;
}

void* UFilmStrip::getData()
{
    // This is the data of the whole source, not of one frame.
    return source ? source->getData() : nullptr;
}

URect UFilmStrip::getRect()
{
    return URect(0, 0, getFrameWidth(), getFrameHeight());
}

int32_t UFilmStrip::getDepth()
{
    return source ? source->getDepth() : 0;
}

void UFilmStrip::setMaskColor(const UColor& color)
{
    // No frame is passed on, so the call concerns the whole source.
    if (source)
        source->setMaskColor(color);
}

void UFilmStrip::clearMaskColor()
{
    if (source)
        source->clearMaskColor();
}

bool UFilmStrip::hasMaskColor()
{
    return source && source->hasMaskColor();
}

UColor* UFilmStrip::getMaskColor()
{
    return source ? source->getMaskColor() : nullptr;
}

bool UFilmStrip::drawFrom(UBitmap* bitmap, const URect& sourceRect, const URect& destination, int16_t mode)
{
    // sourceRect belongs to the other bitmap and stays unmoved; the destination is what lies in
    // this strip.
    return source && source->drawFrom(bitmap, sourceRect, toSource(destination), mode);
}

bool UFilmStrip::captureFrom(UPhysicalDrawDevice* device, const URect& deviceRect, const URect& bitmapRect,
                             int16_t mode)
{
    return source && source->captureFrom(device, deviceRect, toSource(bitmapRect), mode);
}

UBitmap* UFilmStrip::createSection(const URect& rect)
{
    return source ? source->createSection(toSource(rect)) : nullptr;
}

bool UFilmStrip::draw(UPhysicalDrawDevice& device, const URect& sourceRect, const URect& destination, int16_t mode)
{
    return source && source->draw(device, toSource(sourceRect), destination, mode);
}
