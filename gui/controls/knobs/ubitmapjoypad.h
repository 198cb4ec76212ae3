#pragma once
// UBitmapJoyPad: a joypad drawn from bitmaps: the pad from a region of a
// background strip (from offset), the handle from a handle strip whose
// larger side is the handle size. Without a background the pad is filled
// as UJoyPad's. GUI thread only.

#include "base/object/cmref.h"
#include "gui/controls/knobs/ujoypad.h"
#include "gui/geometry/upoint.h"

class UFilmStrip;

class UBitmapJoyPad : public UJoyPad
{
    CM_DECLARE_CLASS_COMMON(UBitmapJoyPad, UJoyPad)
public:
    // Holds a reference to each bitmap given.
    UBitmapJoyPad(const FTypes::Rect& frame, UValue* xValue, UValue* yValue, UFilmStrip* handle, UFilmStrip* background,
                  const UPoint& offset, uint32_t style);
    UBitmapJoyPad() = default;
    CmObject* clone() const override;

    void drawBackground(UDrawPort& port, const URect& rect, bool whole) override;
    void drawHandle(UDrawPort& port, const URect& handle, bool whole) override;
    using UJoyPad::drawBackground;

    UFilmStrip* getBackgroundStrip() const { return background.get(); }
    UFilmStrip* getHandleStrip() const { return handle.get(); }

private:
    CmRef<UFilmStrip> background;
    CmRef<UFilmStrip> handle;
    UPoint offset;
};
