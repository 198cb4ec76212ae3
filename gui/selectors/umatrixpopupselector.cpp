/*
 * Presents a string list's rows as selectable cells, with the list's own selection as the
 * highlight.
 */
#include "gui/selectors/umatrixpopupselector.h"

#include "gui/geometry/urect.h"
#include "gui/tables/ustringlist.h"

UMatrixPopupSelector::UMatrixPopupSelector(UStringList* list) : UPopupSelector(list), list(list) {}

bool UMatrixPopupSelector::findCell(const FTypes::Point& where, int32_t& row, int32_t& column)
{
    URect cell;
    // The list expects the column before the row, the reverse of this method's parameters.
    return list->findCell(where, column, row, cell);
}

void UMatrixPopupSelector::setCellHilite(int32_t row, int32_t, bool on)
{
    if (on)
        list->selectRow(row);
    else
        list->deselectRow(row);
}

bool UMatrixPopupSelector::getSelection(int32_t& row, int32_t&)
{
    row = list->getFirstSelected();
    return row >= 0;
}
