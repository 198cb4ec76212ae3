/*
 * Wraps a GFolderViewer in a scroll view. The constructor makes the viewer as target view, and
 * getFolderViewer casts that target back.
 */
#include "appframework/viewers/gfolderview.h"

#include "appframework/viewers/gfolderviewer.h"
#include "appframework/viewers/gtreeview.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/object/cmcast.h"

CM_DEFINE_CLASS(GFolderView, GTreeViewBase)

GFolderView::GFolderView(const FTypes::Rect& frame, GTreeViewer* master, uint32_t options, int32_t headerHeight)
    : GTreeViewBase(frame, options, headerHeight)
{
    // The viewer gets the frame's size with its origin at zero: a frame from 10,20 to 110,220
    // gives 0,0 to 100,200.
    setTargetView(
        new GFolderViewer(FTypes::Rect(0, 0, frame.right - frame.left, frame.bottom - frame.top), master));
    showColumnHeader((options & kTitle) != 0);
}

GFolderView::GFolderView() = default;

GFolderView* GFolderView::GFolderViewOnView(const FTypes::Rect& frame, GTreeView* masterView, uint32_t options,
                                            int32_t headerHeight)
{
    // Without a masterView master stays null, and the new view shows no rows.
    GTreeViewer* master = masterView ? cmCast<GTreeViewer>(masterView->getTargetView()) : nullptr;
    return new GFolderView(frame, master, options, headerHeight);
}

GFolderViewer* GFolderView::getFolderViewer() const
{
    return cmCast<GFolderViewer>(getTargetView());
}
