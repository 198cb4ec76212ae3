#pragma once
// GTreeViewPopupSelector: a tree view as pop-up selector. The cells are the
// viewer's rows (the column is never written); the highlight is the
// viewer's selection, the current choice its focus entry, and a click on a
// disclosure triangle opens or closes that entry instead of picking it.
//
// GUI thread only.

#include "gui/selectors/upopupselector.h"

class GTreeViewBase;
class GTreeViewerBase;

class GTreeViewPopupSelector : public UPopupSelector
{
public:
    // The content is the tree view (a GTreeViewBase) shown in the pop-up.
    explicit GTreeViewPopupSelector(GTreeViewBase* treeView);

    // The row under a point of the tree view.
    bool findCell(const FTypes::Point& where, int32_t& row, int32_t& column) override;
    // Selects or deselects the row.
    void setCellHilite(int32_t row, int32_t column, bool on) override;
    // The focus entry's row; false when it has none.
    bool getSelection(int32_t& row, int32_t& column) override;
    // A click on a triangle toggles its entry and is consumed.
    bool handleClick(const FTypes::Point& where) override;

private:
    GTreeViewerBase* viewer() const;

    GTreeViewBase* treeView;
};
