#pragma once
// UMatrixPopupSelector: a string list as pop-up selector. Only rows count:
// the highlight is the list's selection, and getSelection leaves the column
// as it is.
//
// GUI thread only.

#include "gui/selectors/upopupselector.h"

class UStringList;

class UMatrixPopupSelector : public UPopupSelector
{
public:
    explicit UMatrixPopupSelector(UStringList* list);

    bool findCell(const FTypes::Point& where, int32_t& row, int32_t& column) override;
    // On selects the row, off deselects it; the column is ignored.
    void setCellHilite(int32_t row, int32_t column, bool on) override;
    // The first selected row; true when there is one.
    bool getSelection(int32_t& row, int32_t& column) override;

private:
    UStringList* list;
};
