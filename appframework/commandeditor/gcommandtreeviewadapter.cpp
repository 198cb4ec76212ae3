/*
 * Drives a GTreeView through a small set of calls, forwarding them to the view or its GTreeViewer.
 * The view is kept by a counted reference, but the viewer is fetched anew for each call and may be
 * null, in which case the calls do nothing or answer nullptr.
 */
#include "appframework/commandeditor/gcommandtreeviewadapter.h"

#include "appframework/viewers/gtreeview.h"
#include "appframework/viewers/gtreeviewer.h"
#include "gui/tables/ucolumnlist.h"

GCommandTreeViewAdapter::GCommandTreeViewAdapter(GTreeView* treeView, Selection how)
    : view(CmRef<GTreeView>::retain(treeView)), selection(how)
{
}

GCommandTreeViewAdapter::~GCommandTreeViewAdapter() = default;

GTreeViewer* GCommandTreeViewAdapter::getTreeViewer() const
{
    return view ? view->getTreeViewer() : nullptr;
}

CmObject* GCommandTreeViewAdapter::getViewerObject()
{
    return getTreeViewer();
}

UView* GCommandTreeViewAdapter::getView()
{
    return view.get();
}

GTreeEntry* GCommandTreeViewAdapter::getFocusEntry()
{
    GTreeViewer* viewer = getTreeViewer();
    return viewer ? viewer->getFocusEntry() : nullptr;
}

// The mode given to the constructor decides whether the entry becomes the viewer's current folder
// or its selected entry.
void GCommandTreeViewAdapter::selectEntry(GTreeEntry* entry)
{
    GTreeViewer* viewer = getTreeViewer();
    if (!viewer || !entry)
        return;
    if (selection == Selection::kCurrentFolder)
        viewer->setCurrentFolder(entry, false);
    else
        viewer->selectEntry(entry, true, true);
}

void GCommandTreeViewAdapter::editFocusEntry()
{
    if (GTreeViewer* viewer = getTreeViewer())
        viewer->editFocusEntry();
}

void GCommandTreeViewAdapter::redraw()
{
    if (GTreeViewer* viewer = getTreeViewer())
        viewer->invalidate();
}

void GCommandTreeViewAdapter::relayout()
{
    GTreeViewer* viewer = getTreeViewer();
    // A viewer that is not attached is left alone.
    if (viewer && viewer->isAttached())
        viewer->updateDataSize(true, true);
}

void GCommandTreeViewAdapter::setColumns(UColumnList* columns)
{
    // The header and the viewer take their own references on the list.
    if (view && columns)
        view->setColumns(columns);
    // Takes over the caller's reference and gives it up even when there is no view. This must come
    // after setColumns(), as it may be the last reference.
    if (columns)
        columns->release();
}

void GCommandTreeViewAdapter::setOptions(uint32_t bits, bool on)
{
    // Changes only the given bits: options 5 with bits 4 switched off become 1, and switched on
    // again 5.
    if (GTreeViewer* viewer = getTreeViewer())
        viewer->setOptions(on ? viewer->getOptions() | bits : viewer->getOptions() & ~bits);
}
