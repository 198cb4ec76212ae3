#pragma once
// UOptionPopup: the base of option-menu controls that open a pop-up of their
// own instead of the option menu's: a press on an enabled value calls
// openPopup, which the subclass implements.
//
// GUI thread only.

#include <cstdint>

#include "gui/optionmenus/uoptionmenu.h"

class UOptionPopup : public UOptionMenu
{
    CM_DECLARE_CLASS_COMMON(UOptionPopup, UOptionMenu)
public:
    UOptionPopup(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* name, int32_t fieldWidth)
        : UOptionMenu(frame, options, value, name, fieldWidth)
    {
    }
    // Copies are made by the concrete subclass.
    CmObject* clone() const override = 0;

    // openPopup's answer; true without opening anything when the value is
    // disabled.
    bool onMouseDown(const FTypes::Point& where) override;
    // The text display's redraw, not the option menu's.
    bool redrawRect(const FTypes::Rect& rect) override { return UTextDisplay::redrawRect(rect); }

    virtual bool openPopup() = 0;
};
