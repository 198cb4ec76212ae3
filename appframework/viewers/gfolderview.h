#pragma once
// GFolderView: the scroll view holding a GFolderViewer and, with the
// scroll option kTitle, its column header.
//
// GUI thread only.

#include <cstdint>

#include "appframework/viewers/gtreeviewbase.h"

class GFolderViewer;
class GTreeView;
class GTreeViewer;

class GFolderView : public GTreeViewBase
{
    CM_DECLARE_CLASS_COMMON(GFolderView, GTreeViewBase)
public:
    // A folder viewer following master fills the view.
    GFolderView(const FTypes::Rect& frame, GTreeViewer* master, uint32_t options, int32_t headerHeight);
    // For creation by class name.
    GFolderView();
    // The same, following the tree viewer of a tree view.
    static GFolderView* GFolderViewOnView(const FTypes::Rect& frame, GTreeView* masterView, uint32_t options,
                                          int32_t headerHeight);

    GFolderViewer* getFolderViewer() const;
};
