#pragma once
// URadioButton: the plain radio button, a theme radio button sized to its
// title when it is made. The scheme's control factory makes it for control
// kind 3; the radio-group control makes one per option.

#include "gui/controls/ucustomradiobutton.h"

class URadioButton : public UCustomRadioButton
{
    CM_DECLARE_CLASS_COMMON(URadioButton, UCustomRadioButton)
public:
    static constexpr int32_t kControlKind = 3;

    // The custom radio button, then the check-box base's size-to-fit.
    URadioButton(const FTypes::Rect& frame, UValue* value, const char* title);
    // A radio button with the same frame, title, tool tip, font and flags,
    // bound to the same value with a reference of its own.
    CmObject* clone() const override;

    // Makes the scheme's control factory build this class for its kind; the
    // start-up hook "URadioButton" runs it. True.
    static bool registerControlCreator();
};
