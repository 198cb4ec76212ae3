#pragma once
// UPopupWindowControl: an option menu whose pop-up is a grid of cells
// (USubRectView) shown 18 pixels below the control's top-left corner while
// the mouse button is held; the chosen cell's index becomes the value.
//
// GUI thread only.

#include <cstdint>

#include "gui/optionmenus/uoptionmenu.h"

class USubRectView;

class UPopupWindowControl : public UOptionMenu
{
    CM_DECLARE_CLASS_COMMON(UPopupWindowControl, UOptionMenu)
public:
    // How far below the control's top the grid opens.
    static constexpr int32_t kPopupOffset = 18;
    static constexpr uint32_t kOptions = 16;

    // Keeps the caller's reference to the grid; the value ranges over the
    // grid's cells (0 .. count - 1).
    UPopupWindowControl(const FTypes::Rect& frame, const char* name, USubRectView* grid, UValue* value);
    ~UPopupWindowControl() override;
    // The grid is one control's: not cloned.
    CmObject* clone() const override { return nullptr; }

    // The plain view's redraw, not the option menu's.
    bool redrawRect(const FTypes::Rect& rect) override;
    // Tracks the grid; a chosen cell sets the value with notification. True.
    bool onMouseDown(const FTypes::Point& where) override;

    USubRectView* getGrid() const { return grid; }

private:
    USubRectView* grid;
};
