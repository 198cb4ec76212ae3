#pragma once
// UBitmapJoyPad: a joypad drawn from bitmaps of any kind (a picture, a film
// strip's frame, a section): the pad from a region of the background (from
// offset), the handle from a handle bitmap whose larger side is the handle
// size. Without a background the pad is filled as UJoyPad's. GUI thread
// only.

#include "base/object/cmref.h"
#include "gui/controls/knobs/ujoypad.h"
#include "gui/geometry/upoint.h"

class UBitmap;

class UBitmapJoyPad : public UJoyPad
{
    CM_DECLARE_CLASS_COMMON(UBitmapJoyPad, UJoyPad)
public:
    // Holds a reference to each bitmap given.
    UBitmapJoyPad(const FTypes::Rect& frame, UValue* xValue, UValue* yValue, UBitmap* handle, UBitmap* background,
                  const UPoint& offset, uint32_t style);
    UBitmapJoyPad() = default;
    CmObject* clone() const override;

    void drawBackground(UDrawPort& port, const URect& rect, bool whole) override;
    void drawHandle(UDrawPort& port, const URect& handle, bool whole) override;
    using UJoyPad::drawBackground;

    UBitmap* getBackgroundBitmap() const { return background.get(); }
    UBitmap* getHandleBitmap() const { return handle.get(); }

private:
    CmRef<UBitmap> background;
    CmRef<UBitmap> handle;
    UPoint offset;
};
