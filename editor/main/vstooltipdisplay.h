#pragma once
// VsToolTipDisplay: the editor's tool-tip display ("tipDisplay"). Over a
// control whose value says something of its own it shows the control's tip
// together with the value's text, "Cutoff [1200 Hz]"; over a menu the
// chosen entry is already in sight, so the tip stands alone. Everything
// else (no control, a plain value, an empty value text) shows the tip as
// the base display does.
//
// GUI thread only.

#include "gui/tooltips/utooltipdisplay.h"

class VsToolTipDisplay : public UToolTipDisplay
{
    CM_DECLARE_CLASS_COMMON(VsToolTipDisplay, UToolTipDisplay)
public:
    VsToolTipDisplay() = default;
    VsToolTipDisplay(const VsToolTipDisplay& other) = default;
    VsToolTipDisplay& operator=(const VsToolTipDisplay&) = delete;
    ~VsToolTipDisplay() override = default;
    CmObject* clone() const override { return new VsToolTipDisplay(*this); }

    void showText(const FTypes::Point& point) override;
};
