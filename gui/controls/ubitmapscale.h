#pragma once
// UBitmapScale: a bar meter drawn from pictures. A lit bitmap is revealed in
// proportion to the bound value's normalised value, in whole segments of
// segmentSize pixels, growing upward (kVertical) or rightward; an optional
// unlit bitmap shows over the rest, read from the same place moved by the
// unlit offset; an optional peak value marks one more lit segment at its
// own level (never past the lit bitmap's edge). With kManipulate the user
// drags the value; mouse-wheel messages never change it.
//
// The scale watches its peak value as a dependent without holding it: it
// leaves when destroyed and forgets the value when the value goes away.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/controls/ucontrol.h"
#include "gui/geometry/upoint.h"

class UBitmapScale : public UControl
{
    CM_DECLARE_CLASS_COMMON(UBitmapScale, UControl)
public:
    // The style word.
    static constexpr int32_t kHorizontal = 0x00;
    static constexpr int32_t kVertical = 0x01;
    static constexpr int32_t kManipulate = 0x02;
    // The transfer mode the bitmaps are drawn with.
    static constexpr int32_t kDrawMode = 4;

    UBitmapScale() = default;
    // References to both bitmaps taken (unlit may be null); the segment size
    // starts at 1.
    UBitmapScale(const FTypes::Rect& frame, UValue* value, int32_t style, UBitmap* lit, UBitmap* unlit,
                 const UPoint& unlitOffset);
    // The same with a peak value, which the scale then watches.
    UBitmapScale(const FTypes::Rect& frame, UValue* value, UValue* peak, int32_t style, UBitmap* lit, UBitmap* unlit,
                 const UPoint& unlitOffset);
    // Leaves the peak value's dependents.
    ~UBitmapScale() override;
    // Every member copied; references of the copy's own to both bitmaps and
    // the peak value watched as well.
    CmObject* clone() const override;

    // Sizes below 1 count as 1.
    void setSegmentSize(int32_t size) { segmentSize = size; }
    int32_t getSegmentSize() const { return segmentSize; }
    bool isVertical() const { return (style & kVertical) != 0; }
    int32_t getStyle() const { return style; }
    UValue* getPeakValue() const { return peak; }
    // The bound value's / the peak value's normalised value; 0 without one.
    virtual float getNormalizedValue();
    virtual float getNormalizedPeak();

    // ----- CmObject, UView and UControl ------------------------------------------------
    // The control's handling; then from the peak value: a change redraws the
    // view, going away makes the scale forget it.
    void update(CmObject* subject, int32_t message) override;
    // "Wheel" is swallowed; the rest as UControl.
    int32_t handleMessage(FMessage* message) override;
    bool draw(const FTypes::Rect& update) override;
    // False when hidden; an invalidation while drawing is deferred; drawn at
    // once with an unlit bitmap and a lit one without a tint (mask) colour,
    // else invalidated and the window drawn.
    bool redrawRect(const FTypes::Rect& rect) override;
    // With kManipulate and an enabled value: drags it until the release
    // (Shift ten times finer). True.
    bool onMouseDown(const FTypes::Point& where) override;
    bool isValuePickable() override { return (style & kManipulate) != 0; }

private:
    void watchPeak(UValue* value);
    // x truncated to whole segments.
    int32_t wholeSegments(float x) const;
    // The value (from the minimum) that the pointer at where stands for.
    int32_t valueAt(const FTypes::Point& where, int32_t range, int32_t length, bool reversed) const;

    int32_t segmentSize = 1;
    UValue* peak = nullptr;  // watched, not held
    CmRef<UBitmap> lit;
    CmRef<UBitmap> unlit;
    UPoint unlitOffset;
    int32_t style = 0;
};
