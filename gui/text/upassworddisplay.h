#pragma once
// UPasswordDisplay: a text edit field for secret text. Its editor is the
// platform's password field, and it draws one '*' per character of the
// value's text (bytes in the program encoding). The clear text is never
// shown outside the editor: the automatic tool tip is masked too.
// getDisplayText answers the clear text except while the field draws.
//
// GUI thread only.

#include "gui/text/utextedit.h"

class UPasswordDisplay : public UTextEdit
{
    CM_DECLARE_CLASS_COMMON(UPasswordDisplay, UTextEdit)
public:
    // Set only while the field draws: getDisplayText masks.
    static constexpr uint32_t kMasking = 0x8000;

    UPasswordDisplay() = default;
    UPasswordDisplay(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* name, int32_t fieldWidth);
    UPasswordDisplay(const FTypes::Rect& frame, uint32_t options, const char* text, const char* name,
                     int32_t fieldWidth);
    CmObject* clone() const override;

    void getDisplayText(FString& out) override;
    void drawText(UDrawDevice& port, const URect& rect) override;
    // With "autotooltip" the tip is the masked text.
    bool onMouseEnter(const FTypes::Point& where) override;
};
