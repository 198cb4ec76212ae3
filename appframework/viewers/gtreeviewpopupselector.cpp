/*
 * Answers a pop-up selector's questions about cells, highlight and current choice by forwarding
 * them to a tree view and its viewer, treating a missing one as no cell.
 */
#include "appframework/viewers/gtreeviewpopupselector.h"

#include "appframework/viewers/gtreeviewbase.h"
#include "appframework/viewers/gtreeviewerbase.h"

GTreeViewPopupSelector::GTreeViewPopupSelector(GTreeViewBase* treeView) : UPopupSelector(treeView), treeView(treeView)
{
}

GTreeViewerBase* GTreeViewPopupSelector::viewer() const
{
    return treeView ? treeView->getViewer() : nullptr;
}

bool GTreeViewPopupSelector::findCell(const FTypes::Point& where, int32_t& row, int32_t&)
{
    // Receives the lookup's index, so the caller's row changes only when an entry was hit.
    int32_t found = -1;
    if (!treeView || !treeView->getEntryAt(where, nullptr, &found))
        return false;
    row = found;
    return true;
}

void GTreeViewPopupSelector::setCellHilite(int32_t row, int32_t, bool on)
{
    if (GTreeViewerBase* rows = viewer())
        rows->selectRange(row, on);
}

bool GTreeViewPopupSelector::getSelection(int32_t& row, int32_t&)
{
    GTreeViewerBase* rows = viewer();
    // Without a viewer or focus entry, row becomes -1 and the result false.
    row = rows && rows->getFocusEntry() ? rows->getRowIndex(rows->getFocusEntry()) : -1;
    return row >= 0;
}

bool GTreeViewPopupSelector::handleClick(const FTypes::Point& where)
{
    return treeView && treeView->clickExpanderAt(where);
}
