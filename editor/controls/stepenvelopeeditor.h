#pragma once
// StepEnvelopeEditor: the sound page's control that shows a zone's step
// envelope as a row of bars and lets the user draw the step values.
//
// A bipolar envelope (mode bit kUnipolar clear) has its zero line at 0.5 in
// the middle of the control, the bars growing up or down from it; a
// unipolar one grows up from the bottom. With snap on the values are held
// to a grid of 24 (bipolar) or 12 (unipolar) steps over 0..1.
//
// Mouse (the classic mouse bits, read at the press and at each poll):
// - a plain drag sets the step under the mouse to the mouse's level while
//   the mouse lies horizontally inside the control; command gives 0.5,
//   shift sets every step, option during the drag sets the mirrored step
//   n - 1 - i too;
// - option at the press draws a line: the steps between the pressed one
//   and the one under the mouse get evenly spaced values from the press
//   level to the mouse level (shift mirrors them as well).
// The listener hears of every change; the envelope belongs to the owner.
// While attached the control draws into an offscreen buffer of its size.
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "plugin/adapters/ccontrol.h"
#include "plugin/adapters/crect.h"
#include "plugin/adapters/crgbacolor.h"

class COffscreenContext;
class StepEnvelope;

class StepEnvelopeEditor : public CControl
{
public:
    static constexpr int32_t kBipolarGrid = 24;
    static constexpr int32_t kUnipolarGrid = 12;

    StepEnvelopeEditor(const CRect& rect, CControlListener* listener, int32_t tag, CBitmap* background);
    ~StepEnvelopeEditor() override;

    void drawWithContext(CDrawContext* context) override;
    void handleMouseDown(CDrawContext* context, UPoint& where) override;
    // The buffer is made when there is none, and freed on removal.
    bool onAttachedTo(CView* parent) override;
    bool onRemovedFrom(CView* parent) override;

    // Null shows only the background.
    void setEnvelope(StepEnvelope* newEnvelope);
    StepEnvelope* getEnvelope() const { return envelope; }
    void setSnap(bool on);
    bool getSnap() const { return snap; }
    // Step i held to the grid; steps outside the count are ignored.
    void snapStep(int32_t i);

    // The step under x and the level at y (parent coordinates): the step
    // may lie outside 0..n - 1, the level is held to 0..1.
    int32_t stepAt(int32_t x) const;
    double levelAt(int32_t y) const;
    bool isLineDragging() const { return lineDrag; }
    COffscreenContext* getBuffer() const { return buffer.get(); }

    CRgbaColor barColour = colorGrey;
    CRgbaColor gridColour = colorWhite;

private:
    int32_t stepCount() const;
    bool isUnipolar() const;
    // The control drawn with its top-left corner at origin.
    void paint(CDrawContext* context, const UPoint& origin);
    void paintGrid(CDrawContext* context, const UPoint& origin, int32_t width, int32_t height);
    // Left edge and width of column k (view-local): w / n each, the first
    // w mod n columns one pixel wider.
    void column(int32_t k, int32_t& left, int32_t& width) const;
    // The y (view-local) of the end of the bar of level v.
    int32_t barEnd(double v) const;
    // Stores v (snapped when snap is on) in step i; true when it changed.
    bool store(int32_t i, double v);
    void notifyChange();
    void dragLine(CDrawContext* context, const UPoint& press, int32_t buttons);
    void dragSteps(CDrawContext* context, const UPoint& press, int32_t buttons);

    StepEnvelope* envelope = nullptr;  // not owned
    CmRef<COffscreenContext> buffer;
    int32_t lineStart = -1;
    int32_t lineEnd = -1;
    bool snap = false;
    bool lineDrag = false;
};
