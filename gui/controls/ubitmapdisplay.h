#pragma once
// UBitmapDisplay: a control that shows one frame of a film strip (frames
// stacked top to bottom, one per value of the bound integer value's range):
// frame index = value - minimum, frame height = strip height / (range + 1).
// The view's size, not the frame's, sets how much of the strip is copied, so
// a view taller than a frame shows part of the next one. A range of one value
// shows the whole strip as its one frame. Without a strip (or an empty one),
// or with a maximum below the minimum, nothing is drawn. Display only: the
// value under the mouse is never picked from it.
//
// GUI thread only.

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/controls/ucontrol.h"

class UBitmapDisplay : public UControl
{
    CM_DECLARE_CLASS_COMMON(UBitmapDisplay, UControl)
public:
    // The transfer mode frames are drawn with.
    static constexpr int32_t kDrawMode = 4;

    UBitmapDisplay() = default;
    // Bound to value (a new 0..100 value for null), a reference to strip
    // taken when there is one.
    UBitmapDisplay(const FTypes::Rect& frame, UValue* value, UBitmap* strip);
    // The same value and strip (references of the copy's own).
    CmObject* clone() const override;

    UBitmap* getStrip() const { return strip.get(); }
    // The strip rectangle the current value shows; empty when nothing is
    // drawn.
    URect getSourceRect();

    // ----- UView and UControl ---------------------------------------------------------
    bool draw(const FTypes::Rect& update) override;
    // False when hidden; otherwise an invalidation while drawing is deferred
    // or when the strip has a tint (mask) colour, else drawn at once.
    bool redrawRect(const FTypes::Rect& rect) override;
    bool isValuePickable() override { return false; }

private:
    CmRef<UBitmap> strip;
};
