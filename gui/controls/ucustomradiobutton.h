#pragma once
// UCustomRadioButton: a radio button whose box is the theme's radio button.
// It reacts to a click or the space bar only while its value is off.

#include "gui/controls/ucheckboxbase.h"

class UCustomRadioButton : public UCheckBoxBase
{
    CM_DECLARE_CLASS_COMMON(UCustomRadioButton, UCheckBoxBase)
public:
    UCustomRadioButton(const FTypes::Rect& frame, UValue* value, const char* name);
    // A UCustomRadioButton copied as the check-box base copies itself.
    CmObject* clone() const override;

    void drawBox(UDrawPort& port) override;
    // The theme's radio-button width.
    int32_t getBoxSize() override;
};
