#pragma once
// XFadeEditor: the small control that shows an XFadeEnvelope as a curve over
// a grid and edits it in place: its points are dragged by their square
// handles and its two shaped segments are bent by dragging between the
// handles. The listener is told after every change to the curve.
//
// Geometry (view-local pixels, view w x h, handle radius r = 5, text row m):
// the value area runs from (r, r) to (w - r, h - m - r); a point at position
// x and level y has its handle's top-left corner at
// (round(x / 127 * area width), round((1 - y / 65535) * area height)), so
// the handle's centre lies inside the value area.
//
// Style bits: kPreview (no input, no selection, no read-out, no text row),
// kKeepEnds (the first and last point keep their positions) and kNoTextRow.
//
// The curve belongs to the creator and must outlive the control; it may come
// from outside data, so positions above 127 and point counts above 4 are
// limited before any handle is computed. A control smaller than its handles
// draws only its background and frame and ignores presses. The drag loops
// poll the scripted input in tests. GUI thread only.

#include <cstdint>

#include "plugin/adapters/ccontrol.h"
#include "plugin/adapters/crect.h"
#include "plugin/adapters/crgbacolor.h"

class XFadeEnvelope;

class XFadeEditor : public CControl
{
public:
    enum Style : int32_t
    {
        kPreview = 1,
        kKeepEnds = 2,
        kNoTextRow = 4,
    };
    static constexpr int32_t kHandleRadius = 5;
    static constexpr int32_t kTextRowHeight = 13;
    static constexpr int32_t kPointReadoutWidth = 56;
    static constexpr int32_t kShapeReadoutWidth = 23;

    XFadeEditor(const CRect& rect, CControlListener* listener, int32_t tag, XFadeEnvelope* curve, CBitmap* background,
                int32_t style);
    ~XFadeEditor() override;

    void drawWithContext(CDrawContext* context) override;
    void handleMouseDown(CDrawContext* context, UPoint& where) override;

    // Recomputes the handles of the curve's points from the view's size;
    // the handles of points past the curve's count stay empty.
    void updateHandles();
    // The value area in view-local pixels (may be empty or inverted in a
    // very small control).
    CRect getValueArea() const;
    // The handle of point i (view-local), as last computed.
    const CRect& getHandle(int32_t i) const { return handles[i & 3]; }
    // The handle of point i for the curve as it is now.
    CRect computeHandle(int32_t i) const;

    XFadeEnvelope* getCurve() const { return curve; }
    void setCurve(XFadeEnvelope* newCurve) { curve = newCurve; }
    int32_t getStyle() const { return style; }
    int32_t getTextRowHeight() const { return textRowHeight; }
    int32_t getSelectedPoint() const { return selectedPoint; }
    int32_t getActivePoint() const { return activePoint; }
    int32_t getDraggedSegment() const { return draggedSegment; }

    // The read-out text and box (view-local) as they would be drawn now;
    // false when nothing is active or dragged.
    bool getReadout(char* text, int32_t size, CRect& box) const;
    // Point i's label in the text row.
    void getLabel(int32_t i, char* text, int32_t size) const;

    CRgbaColor lineColour{90, 200, 234, 255};
    CRgbaColor gridColour{15, 70, 80, 255};
    CRgbaColor selectionColour{255, 0, 0, 255};
    CRgbaColor fillColour{0, 0, 0, 255};
    int32_t fontId = 10;

private:
    // The points shown: the curve's count limited to 4.
    int32_t pointCount() const;
    void tellListener();
    UPoint centreOf(int32_t i) const;
    void dragSegment(CDrawContext* context, int32_t segment, const UPoint& press, int32_t buttons);
    void dragPoint(CDrawContext* context, int32_t point, const UPoint& press, int32_t buttons);
    void drawCurve(CDrawContext* context);
    void drawReadout(CDrawContext* context);

    CRect handles[4];
    XFadeEnvelope* curve;  // not owned
    int32_t style;
    int32_t radius = kHandleRadius;
    int32_t draggedSegment = -1;
    int32_t activePoint = -1;
    int32_t selectedPoint = 0;
    int32_t textRowHeight;
};
