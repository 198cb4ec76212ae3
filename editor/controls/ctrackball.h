#pragma once
// CTrackBall: a pad whose knob the user drags or moves with the wheel; x and
// y run 0..1 (0.5 each at first), and a second pair x2/y2 moves instead while
// the right button is down (or the left one with command or control) or, for
// the wheel, with the right button or shift. Every change goes to the
// listener, which the control requires.
//
// In position mode a press puts the knob at the pressed point and a drag
// moves it at a third of the pointer's speed (a fifth with shift). Option
// keeps y, shift-option keeps x; command-click centres both. With
// centreReturn x springs back to 0.5 after each drag and each wheel step,
// as a pitch-bend wheel does.
//
// CSmoothTrackBall draws the pad: the background bitmap, then the knob
// bitmap at the position (a 10 x 10 green disc without one). The editor
// creates it by class name.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "plugin/adapters/ccontrol.h"

class CTrackBall : public CControl
{
    CM_DECLARE_CLASS_COMMON(CTrackBall, CView)
public:
    CTrackBall(const CRect& rect, CControlListener* listener, int32_t tag);
    ~CTrackBall() override;
    // A copy would need the listener the pad reports to: not cloned.
    CmObject* clone() const override { return nullptr; }

    // Draws the background bitmap.
    void drawWithContext(CDrawContext* context) override;
    // The loop runs while a mouse button is down (modifier keys alone do not
    // keep it going); it reads the scripted input in tests.
    void handleMouseDown(CDrawContext* context, UPoint& where) override;
    bool handleWheel(CDrawContext* context, const UPoint& where, float distance) override;

    // Takes a reference of the bitmap (null: none) and marks the pad dirty.
    virtual void setKnobBitmap(CBitmap* bitmap);
    CBitmap* getKnobBitmap() const { return knobBitmap.get(); }
    void setWheelIncrement(float step) { wheelIncrement = step; }
    float getWheelIncrement() const { return wheelIncrement; }

    double dx = 0.0;
    double dy = 0.0;
    double x = 0.5;
    double y = 0.5;
    double x2 = 0.5;
    double y2 = 0.5;
    bool secondActive = false;
    bool positionMode = false;
    bool centreReturn = false;

protected:
    void tellListener();

    CmRef<CBitmap> knobBitmap;
};

class CSmoothTrackBall : public CTrackBall
{
    CM_DECLARE_CLASS_COMMON(CSmoothTrackBall, CTrackBall)
public:
    // References both bitmaps (either may be null).
    CSmoothTrackBall(const CRect& rect, CControlListener* listener, int32_t tag, CBitmap* knob, CBitmap* background);
    ~CSmoothTrackBall() override;
    // Same rectangle, listener, tag, bitmaps, settings and positions.
    CmObject* clone() const override;

    void drawWithContext(CDrawContext* context) override;
    // The knob's rectangle in the parent's coordinates, as drawn.
    CRect getKnobRect();
};
