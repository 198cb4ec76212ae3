#pragma once
// UAnimatedKnob: a knob drawn as one frame of a film strip, the frame chosen
// by the value (frame int(n x (frames - 1) + 0.5) for the normalized n).
// Behaves as UKnob otherwise. GUI thread only.

#include "base/object/cmref.h"
#include "gui/controls/knobs/uknob.h"

class UFilmStrip;

class UAnimatedKnob : public UKnob
{
    CM_DECLARE_CLASS_COMMON(UAnimatedKnob, UKnob)
public:
    // Holds a reference to the strip (may be null: nothing is drawn).
    UAnimatedKnob(const FTypes::Rect& frame, uint16_t style, UValue* value, UFilmStrip* strip);
    UAnimatedKnob() = default;
    CmObject* clone() const override;

    void eraseHandle(UDrawPort&, bool) override {}
    void drawBody(UDrawPort&, bool) override {}
    void drawHandle(UDrawPort& port, const FTypes::Point& point, bool flag) override;

    UFilmStrip* getFilmStrip() const { return strip.get(); }

private:
    CmRef<UFilmStrip> strip;
};
