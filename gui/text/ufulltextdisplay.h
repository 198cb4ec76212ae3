#pragma once
// UFullTextDisplay: a text display that never shortens its text (the
// ticker's text views): the value's text and unit drawn in one piece with
// the underline style dropped. It answers and tests as the text display it
// derives from; its clone is null (a plain display would shorten the text).

#include "gui/text/utextdisplay.h"

class UFullTextDisplay : public UTextDisplay
{
public:
    UFullTextDisplay(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* name, int32_t fieldWidth)
        : UTextDisplay(frame, options, value, name, fieldWidth)
    {
    }

    void drawText(UDrawDevice& port, const URect& rect) override;
};
