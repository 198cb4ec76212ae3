#pragma once
// UBitmapKnob: a knob drawn from bitmaps: a region of a background bitmap
// (from offset, the knob's size) and a handle bitmap whose top-left travels
// on a circle inside the knob, optionally rotated with the value
// ("rotate-handle") and optionally with the value's text on top
// ("showvalue"). Both bitmaps may be of any kind (a picture, a film strip's
// frame, a section of another picture): only regions of them are drawn.
// Without a handle bitmap the plain pointer line is drawn over the
// background. GUI thread only.

#include "base/object/cmref.h"
#include "gui/controls/knobs/uknob.h"
#include "gui/geometry/upoint.h"

class UBitmap;
class UDIBitmap;

class UBitmapKnob : public UKnob
{
    CM_DECLARE_CLASS_COMMON(UBitmapKnob, UKnob)
public:
    // The radius leaves room for the handle: (width - handle width) / 2.
    // The handle is not held; the background is.
    UBitmapKnob(const FTypes::Rect& frame, uint16_t style, UValue* value, UBitmap* handle, UBitmap* background,
                const UPoint& offset);
    UBitmapKnob(const FTypes::Rect& frame, uint16_t style, int32_t initial, int32_t minimum, int32_t maximum,
                UBitmap* handle, UBitmap* background, const UPoint& offset);
    UBitmapKnob() = default;
    CmObject* clone() const override;

    void eraseHandle(UDrawPort& port, bool whole) override;
    void drawBody(UDrawPort& port, bool whole) override;
    void drawHandle(UDrawPort& port, const FTypes::Point& point, bool flag) override;

    UBitmap* getHandleBitmap() const { return handle; }
    UBitmap* getBackground() const { return background.get(); }
    const UPoint& getOffset() const { return offset; }

private:
    void init();

    CmRef<UDIBitmap> rotation;
    // The handle's pixels that the rotation reads: the handle itself when it
    // is a pixel bitmap, else a copy of its picture (rotating knobs only).
    CmRef<UDIBitmap> rotationSource;
    UBitmap* handle = nullptr;
    CmRef<UBitmap> background;
    UPoint offset;
};
