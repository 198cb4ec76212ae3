/*
 * Opens a grid of cells on a mouse press and stores the picked cell's index in the bound value,
 * whose range is set to the grid's indices on construction.
 */
#include "gui/cellgrid/upopupwindowcontrol.h"

#include "gui/cellgrid/usubrectview.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS_RECORD(UPopupWindowControl, UOptionMenu, nullptr, 0)

UPopupWindowControl::UPopupWindowControl(const FTypes::Rect& frame, const char* name, USubRectView* grid, UValue* value)
    : UOptionMenu(frame, kOptions, value, name, 0), grid(grid)
{
    if (UValue* bound = getValue())
    {
        bound->setMin(0);
        bound->setMax(grid ? grid->countCells() - 1 : 0);
    }
}

UPopupWindowControl::~UPopupWindowControl()
{
    if (grid)
        grid->release();
}

bool UPopupWindowControl::redrawRect(const FTypes::Rect& rect)
{
    return UView::redrawRect(rect);
}

bool UPopupWindowControl::onMouseDown(const FTypes::Point&)
{
    FTypes::Point corner(0, kPopupOffset);
    localToScreen(corner);
    const int32_t cell = USubRectView::trackPopup(grid, corner);
    // Tracking that ends without a cell gives -1, which leaves the value as it was and notifies
    // nobody.
    if (cell >= 0)
        if (UValue* bound = getValue())
            bound->setValueAndNotify(cell);
    return true;
}
