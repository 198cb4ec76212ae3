#pragma once
// UCustomCheckBox: a check box whose box is the theme's check box.
// UCheckBox: the same, sized to its label when built; from start-up the
// scheme's control factory makes it for control kind 2.
//
// The theme box shows "on" when the value is not 0, which for a value whose
// minimum is not 0 may differ from what a click treats as on.

#include "gui/controls/ucheckboxbase.h"

class UCustomCheckBox : public UCheckBoxBase
{
    CM_DECLARE_CLASS_COMMON(UCustomCheckBox, UCheckBoxBase)
public:
    UCustomCheckBox(const FTypes::Rect& frame, UValue* value, const char* name) : UCheckBoxBase(frame, value, name) {}
    // A UCustomCheckBox copied as the check-box base copies itself.
    CmObject* clone() const override;

    void drawBox(UDrawPort& port) override;
    // The theme's check-box width.
    int32_t getBoxSize() override;
};

class UCheckBox : public UCustomCheckBox
{
    CM_DECLARE_CLASS_COMMON(UCheckBox, UCustomCheckBox)
public:
    // The scheme's control kind that makes a check box.
    static constexpr int32_t kControlKind = 2;

    UCheckBox(const FTypes::Rect& frame, UValue* value, const char* name);
    // A UCheckBox copied as the check-box base copies itself.
    CmObject* clone() const override;

    // Makes the scheme's control factory build check boxes for their kind;
    // the start-up hook "UCheckBox" runs it. True.
    static bool registerControlCreator();
};
