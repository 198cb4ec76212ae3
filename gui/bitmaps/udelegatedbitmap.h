#pragma once
// UDelegatedBitmap: a bitmap that stands for another one, its delegate, and
// passes every picture operation on to it, so the delegate's changes show at
// once. Its own size stays 0 x 0 and it holds no pixels of its own; only
// invalidate, fill and createImage act on the delegated bitmap itself. A
// delegated bitmap is always given a delegate.

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"

class UDelegatedBitmap : public UBitmap
{
    CM_DECLARE_CLASS(UDelegatedBitmap, UBitmap)
public:
    explicit UDelegatedBitmap(UBitmap* bitmap) : delegate(CmRef<UBitmap>::retain(bitmap)) {}
    UDelegatedBitmap(const UDelegatedBitmap& other) : UBitmap(other), delegate(other.delegate) {}

    UBitmap* getDelegate() const { return delegate.get(); }
    // Keeps the new bitmap (a reference added first), releasing the old one.
    void setDelegate(UBitmap* bitmap) { delegate = CmRef<UBitmap>::retain(bitmap); }

    // ----- UBitmap ------------------------------------------------------------
    void* getData() override { return delegate->getData(); }
    URect getRect() override { return delegate->getRect(); }
    int32_t getWidth() override { return delegate->getWidth(); }
    int32_t getHeight() override { return delegate->getHeight(); }
    int32_t getDepth() override { return delegate->getDepth(); }
    void setMaskColor(const UColor& color) override { delegate->setMaskColor(color); }
    void clearMaskColor() override { delegate->clearMaskColor(); }
    bool hasMaskColor() override { return delegate->hasMaskColor(); }
    UColor* getMaskColor() override { return delegate->getMaskColor(); }
    bool allocatePixels() override { return true; }
    bool drawFrom(UBitmap* bitmap, const URect& source, const URect& destination, int16_t mode) override
    {
        return delegate->drawFrom(bitmap, source, destination, mode);
    }
    bool captureFrom(UPhysicalDrawDevice* device, const URect& deviceRect, const URect& bitmapRect,
                     int16_t mode) override
    {
        return delegate->captureFrom(device, deviceRect, bitmapRect, mode);
    }
    UBitmap* createSection(const URect& rect) override { return delegate->createSection(rect); }
    bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int16_t mode) override
    {
        return delegate->draw(device, source, destination, mode);
    }
    bool touch(const UPoint&) override { return false; }

protected:
    CmRef<UBitmap> delegate;
};
