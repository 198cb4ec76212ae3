/*
 * Creates the tree viewer for an informer, makes it the target of the scroll view and then has the
 * base class build the header, in that order, since showColumnHeader stops early while there is no
 * viewer.
 */
#include "appframework/viewers/gtreeview.h"

#include "appframework/viewers/gtreeviewer.h"
#include "base/object/cmcast.h"

CM_DEFINE_CLASS(GTreeView, GTreeViewBase)

GTreeView::GTreeView(const FTypes::Rect& frame, GTreeInformer* informer, uint32_t viewerOptions,
                     uint32_t scrollOptions, int32_t headerHeight)
    : GTreeViewBase(frame, scrollOptions | ((viewerOptions & GTreeViewer::kColumnHeaderArg) ? kTitle : 0),
                    headerHeight)
{
    const int32_t width = frame.right - frame.left;
    const int32_t height = frame.bottom - frame.top;
    setTargetView(new GTreeViewer(FTypes::Rect(0, 0, width, height), informer, viewerOptions));
    showColumnHeader((viewerOptions & GTreeViewer::kColumnHeaderArg) != 0);
    if (viewerOptions & GTreeViewerBase::kTransparent)
        addOptions(kTransparentViewerOption);
}

GTreeView::GTreeView() = default;

GTreeViewer* GTreeView::getTreeViewer() const
{
    // Null when the target is missing or not a GTreeViewer.
    return cmCast<GTreeViewer>(getTargetView());
}
