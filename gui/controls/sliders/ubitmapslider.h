#pragma once
// UBitmapSlider: the skinned slider. The track is a background bitmap laid
// out after the options (stretched, tiled in three slices, split into an
// unlit and a lit half, lit segments, or plain from an offset) and the
// handle a second bitmap; a light strip in its own colour may run from the
// track's start, end or middle to the handle, and the value's text may be
// written on the handle. Geometry, mouse, keys and the incremental redraw
// are USlider's; with transparent bitmaps a move redraws through the window
// so that the views behind are drawn first (no trail of the old handle).
//
// GUI thread only.

#include "base/object/cmref.h"
#include "gui/controls/sliders/uslider.h"
#include "gui/drawing/ucolor.h"
#include "gui/geometry/upoint.h"

class UBitmap;

class UBitmapSlider : public USlider
{
    CM_DECLARE_CLASS_COMMON(UBitmapSlider, USlider)
public:
    static constexpr uint32_t kLightStripLinear = 0x8000;
    static constexpr uint32_t kLightStripLinearMax = 0x10000;
    static constexpr uint32_t kLightStripBilinear = 0x20000;
    static constexpr uint32_t kLightStrips = 0x38000;
    static constexpr uint32_t kScale = 0x40000;
    static constexpr uint32_t kTiled = 0x80000;
    static constexpr uint32_t kSegments = 0x100000;
    static constexpr uint32_t kShowValue = 0x200000;
    static constexpr uint32_t kSplit = 0x400000;
    static constexpr uint32_t kSplitCentered = 0x800000;
    static constexpr uint32_t kSplitReversed = 0x1000000;
    // Light strips are computed with this handle length without a bitmap.
    static constexpr int32_t kNoBitmapHandle = 10;

    // Holds a reference to each bitmap given; bit 0x4000 of options is
    // cleared.
    UBitmapSlider(const FTypes::Rect& frame, uint32_t options, UValue* value, UBitmap* handle, UBitmap* background,
                  const UPoint& offset);
    // A new integer value min..max set to initial, with or without a
    // default.
    UBitmapSlider(const FTypes::Rect& frame, uint32_t options, int32_t initial, int32_t minimum, int32_t maximum,
                  UBitmap* handle, UBitmap* background, const UPoint& offset);
    UBitmapSlider(const FTypes::Rect& frame, uint32_t options, int32_t initial, int32_t minimum, int32_t maximum,
                  int32_t defaultValue, UBitmap* handle, UBitmap* background, const UPoint& offset);
    UBitmapSlider() = default;
    CmObject* clone() const override;

    void setStripColor(const UColor& color) { stripColor = color; }
    const UColor& getStripColor() const { return stripColor; }
    void fillWithStripColor(UDrawPort& port, const URect& rect);
    // The light strip for the handle rectangle.
    void getLightStripRect(const URect& handle, URect& out);

    void drawBackground(UDrawPort& port, const URect& rect, bool partial) override;
    void drawHandle(UDrawPort& port, const URect& handle, bool partial) override;
    using USlider::drawBackground;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    bool redrawRect(const FTypes::Rect& rect) override;

    UBitmap* getBackgroundBitmap() const { return background.get(); }
    UBitmap* getHandleBitmap() const { return handle.get(); }

private:
    // Handle size from the bitmap (or the value text with "showvalue"), strip
    // colour from the skin.
    void initHandle();
    void drawPart(UDrawPort& port, const URect& source, const URect& destination);
    void drawTiled(UDrawPort& port);
    void drawSplit(UDrawPort& port);
    void drawSegments(UDrawPort& port);
    bool isHorizontalKind() const
    {
        return (getOptions() & (kHorizontal | kHorizontalSmall | kHorizontalSmallReversed)) != 0;
    }

    CmRef<UBitmap> background;
    UPoint offset;
    CmRef<UBitmap> handle;
    UColor stripColor;
};
