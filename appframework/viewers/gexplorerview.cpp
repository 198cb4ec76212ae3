/*
 * Builds the whole explorer in its constructor: a tree on the left, a side panel holding the
 * folder view and an optional title bar on the right, and a separator between them. The order of
 * creation matters, because the folder view is built on the tree view, the title bar on the folder
 * view's viewer, and the separator on both sides.
 */
#include "appframework/viewers/gexplorerview.h"

#include "appframework/viewers/gfolderview.h"
#include "appframework/viewers/gfoldertitleview.h"
#include "appframework/viewers/gtreeview.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/object/cmref.h"
#include "gui/overlays/useparatorview.h"
#include "gui/scroll/uscrollview.h"
#include "gui/tables/ucolumnlist.h"

CM_DEFINE_CLASS(GExplorerView, UView)

GExplorerView::GExplorerView() = default;

GExplorerView::GExplorerView(const FTypes::Rect& frame, GTreeInformer* informer, const char* columnTitle,
                             bool withTitle, int32_t treeWidth, int32_t headerHeight)
    : UView(frame, columnTitle)
{
    const int32_t width = frame.right - frame.left;
    const int32_t height = frame.bottom - frame.top;
    // Width 300 with treeWidth 100 leaves 200 for the right side; with treeWidth 0 the branch
    // below gives 150 to each.
    int32_t rightWidth = width - treeWidth;
    if (treeWidth <= 0)
    {
        treeWidth = width / 2;
        rightWidth = width / 2;
    }

    const uint32_t viewerOptions = GTreeViewer::kHideLeavesArg | (columnTitle ? GTreeViewer::kColumnHeaderArg : 0);
    treeView = new GTreeView(FTypes::Rect(0, 0, treeWidth, height), informer, viewerOptions, kTreeScrollOptions,
                             headerHeight);
    if (columnTitle)
    {
        // The reference is local and ends with this block, after the tree view has been given the
        // list.
        CmRef<UColumnList> columns =
            CmRef<UColumnList>::adopt(new UColumnList(GTreeViewerBase::kDefaultColumnFlags));
        columns->addColumn(kColumnWidth, columnTitle, -1, 0);
        treeView->setColumns(columns.get());
    }
    addChild(treeView);

    // The column title adds its option to either set, so the folder view gets a header together
    // with the tree.
    uint32_t folderOptions = withTitle ? kTreeScrollOptions : kFolderScrollOptionsWithoutTitle;
    if (columnTitle)
        folderOptions |= UScrollView::kTitle;
    // With the title bar the folder view starts at 20, just below it; without, it fills the panel
    // from 0.
    const int32_t top = withTitle ? kTitleHeight : 0;
    folderView =
        GFolderView::GFolderViewOnView(FTypes::Rect(0, top, rightWidth, height), treeView, folderOptions, headerHeight);
    folderView->setAttachment(kAttachMask);

    // The panel is placed in the explorer's coordinates, but its children are placed in the
    // panel's own, which is why their left edge is 0 and not treeWidth.
    UView* side = new UView(FTypes::Rect(treeWidth, 0, width, height));
    side->addChild(folderView);
    if (withTitle)
    {
        // Needs the folder view's viewer, so it cannot be created before folderView.
        titleView = new GFolderTitleView(FTypes::Rect(0, 0, rightWidth, kTitleHeight), folderView->getFolderViewer());
        titleView->setAttachment(kAttachLeft | kAttachTop | kAttachRight);
        side->addChild(titleView);
    }
    addChild(side);

    separator = new USeparatorView(treeView, side, USeparatorView::kThin, nullptr);
    addChild(separator);
}
