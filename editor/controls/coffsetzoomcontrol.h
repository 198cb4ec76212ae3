#pragma once
// COffsetZoomControl: a horizontal scroll bar whose thumb narrows as the zoom
// grows (80 % of the width at zoom 0, twice the knob width at zoom 1) and
// carries a zoom knob in its middle. The control's value is the offset,
// 0..1. Dragging the thumb scrolls (a tenth as fast with shift), a press
// beside it jumps there; dragging the knob up or down, or turning the wheel,
// changes the zoom by zoomStep (a tenth of it with shift) per movement.
// Changes go to the listener when there is one.
//
// IOffsetZoomControl is the side the envelope editor reads and sets.
// CBitmapOffsetZoomControl draws the bar from a bitmap collection (track,
// thumb and the thumb's two ends at entries 8 to 11).
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "plugin/adapters/ccontrol.h"
#include "plugin/adapters/crgbacolor.h"

class UBitmapCollection;

class IOffsetZoomControl
{
public:
    virtual ~IOffsetZoomControl() = default;
    virtual float getOffset() = 0;
    virtual void setOffset(float offset) = 0;
    virtual float getZoom() = 0;
    virtual void setZoom(float zoom) = 0;
};

class COffsetZoomControl : public CControl, public IOffsetZoomControl
{
public:
    // Style bit: no percentage text beside the knob.
    static constexpr int32_t kNoPercentText = 0x800;

    COffsetZoomControl(const CRect& rect, CControlListener* listener, int32_t tag, CBitmap* background, CBitmap* knob,
                       int32_t style);
    ~COffsetZoomControl() override;

    void drawWithContext(CDrawContext* context) override;
    void handleMouseDown(CDrawContext* context, UPoint& where) override;
    // Always true.
    bool handleWheel(CDrawContext* context, const UPoint& where, float distance) override;

    // Set: stored and marked dirty when it differs; the listener hears it in
    // every case.
    float getOffset() override { return getValue(); }
    void setOffset(float offset) override;
    float getZoom() override { return zoom; }
    void setZoom(float newZoom) override;
    // Stored and marked dirty when it differs; the listener hears nothing.
    void setZoomQuiet(float newZoom);

    // The thumb and the knob relative to the control's top-left corner.
    CRect getThumbRect();
    CRect getKnobRect();

    float zoomStep = 0.03f;
    int32_t style;
    float maxThumbFraction = 0.8f;
    CRgbaColor thumbColour = colorGrey;
    CRgbaColor knobColour = colorGrey;
    CRgbaColor textColour = colorBlack;

protected:
    void tellListener();
    // Moves the zoom by change, held to 0..1; redraws and tells the listener
    // only when it moved.
    void stepZoom(float change);
    // The rectangle moved from the control's corner into the parent's
    // coordinates.
    CRect toParent(const CRect& local) const;

    float zoom = 0.5f;
    CmRef<CBitmap> knobBitmap;
};

class CBitmapOffsetZoomControl : public COffsetZoomControl
{
public:
    // No bitmaps of its own, style kNoPercentText; references the
    // collection (may be null).
    CBitmapOffsetZoomControl(const CRect& rect, CControlListener* listener, int32_t tag, UBitmapCollection* collection);
    ~CBitmapOffsetZoomControl() override;

    // Without a collection the adapter drawing; with it the track, thumb and
    // ends from the collection and a plain knob with "Zoom", no percentage.
    bool draw(const FTypes::Rect& update) override;

private:
    CmRef<UBitmapCollection> collection;
};
