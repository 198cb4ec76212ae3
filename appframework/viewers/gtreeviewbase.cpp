/*
 * Joins a scroll view to the tree viewer that is its target. The viewer is fetched anew through a
 * checked cast on each call, so a view without a target yields null and most methods then do
 * nothing. Points go from this view through window coordinates into the viewer, which finds the
 * row.
 */
#include "appframework/viewers/gtreeviewbase.h"

#include "appframework/trees/gtreeentry.h"
#include "appframework/viewers/gfolderviewer.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/ucolumnview.h"

CM_DEFINE_CLASS(GTreeViewBase, UScrollView)

GTreeViewBase::GTreeViewBase(const FTypes::Rect& frame, uint32_t options, int32_t headerHeight)
    : UScrollView(frame, options | kTreeViewOption, nullptr, headerHeight)
{
}

GTreeViewBase::GTreeViewBase() = default;

GTreeViewerBase* GTreeViewBase::getViewer() const
{
    return cmCast<GTreeViewerBase>(getTargetView());
}

CmObject* GTreeViewBase::getViewerLink() const
{
    if (GTreeViewer* outline = cmCast<GTreeViewer>(getTargetView()))
        return outline->getCurrentFolder();
    if (GFolderViewer* folder = cmCast<GFolderViewer>(getTargetView()))
        return folder->getMasterViewer();
    return nullptr;
}

void GTreeViewBase::setColumns(UColumnList* list)
{
    if (UColumnView* header = cmCast<UColumnView>(getHeaderView()))
        header->setColumnList(list);
    if (GTreeViewerBase* viewer = getViewer())
        viewer->setColumns(list);
}

void GTreeViewBase::showColumnHeader(bool show)
{
    updateSize();
    GTreeViewerBase* viewer = getViewer();
    if (!show || !viewer)
        return;
    if (!viewer->getColumns())
    {
        // The local reference ends with this block; the list lives on through the viewer, which is
        // asked for it again below.
        CmRef<UColumnList> list =
            CmRef<UColumnList>::adopt(new UColumnList(GTreeViewerBase::kDefaultColumnFlags));
        viewer->setColumns(list.get());
    }
    addOptions(kHeaderFollows);
    UColumnView* header = new UColumnView(FTypes::Rect(0, 0, getWidth(), getHeaderHeight()), viewer->getColumns(), viewer);
    // A header that setHeaderView refuses is still owned here and must be released.
    if (!setHeaderView(header))
        header->release();
}

bool GTreeViewBase::toViewer(const FTypes::Point& where, FTypes::Point& out) const
{
    GTreeViewerBase* viewer = getViewer();
    GTreeViewBase* self = const_cast<GTreeViewBase*>(this);
    if (!viewer || !self->hitTestTarget(where))
        return false;
    out = where;
    // The detour through the window accounts for the scroll position and the header.
    self->localToWindow(out);
    viewer->windowToLocal(out);
    return true;
}

bool GTreeViewBase::getEntryAt(const FTypes::Point& where, GTreeEntry** entry, int32_t* row)
{
    FTypes::Point local;
    if (!toViewer(where, local))
        return false;
    GTreeViewerBase* viewer = getViewer();
    GTreeRowRef found(viewer->getRowAt(local.y), 0, nullptr);
    // Only y chooses the row, so a point right of the name counts too. The index may lie past the
    // last row; findRow rejects that and fills in the entry.
    if (found.index < 0 || !viewer->findRow(found))
        return false;
    if (entry)
        *entry = found.entry;
    if (row)
        *row = found.index;
    return true;
}

bool GTreeViewBase::clickExpanderAt(const FTypes::Point& where)
{
    FTypes::Point local;
    GTreeViewer* outline = cmCast<GTreeViewer>(getTargetView());
    if (!outline || !toViewer(where, local))
        return false;
    return outline->clickExpanderAt(local);
}

bool GTreeViewBase::onSizeChanged(const FTypes::Rect& oldSize)
{
    // The base class goes first, so that the viewer is measured against the final layout.
    const bool result = UScrollView::onSizeChanged(oldSize);
    GTreeViewerBase* viewer = getViewer();
    if (viewer && isAttached())
    {
        const FTypes::Rect& now = getRect();
        const bool heightChanged = (oldSize.bottom - oldSize.top) != (now.bottom - now.top);
        viewer->updateDataSize(false, heightChanged);
    }
    return result;
}
