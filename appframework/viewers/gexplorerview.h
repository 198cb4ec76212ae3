#pragma once
// GExplorerView: a folder tree and a folder's content side by side. On the
// left a GTreeView listing folders only; on the right a GFolderView
// following that tree's viewer, optionally under a GFolderTitleView bar;
// a thin splitter between the two sides. The panes talk through the tree
// viewer's change notices; the explorer adds no drawing or events.
//
// GUI thread only.

#include <cstdint>

#include "gui/views/uview.h"

class GFolderTitleView;
class GFolderView;
class GTreeInformer;
class GTreeView;
class USeparatorView;

class GExplorerView : public UView
{
    CM_DECLARE_CLASS_COMMON(GExplorerView, UView)
public:
    static constexpr int32_t kTitleHeight = 20;
    // Width of the tree's one column when a column title is given.
    static constexpr int32_t kColumnWidth = 50;
    // Scroll options of the panes: both bars and the border; the folder
    // view without title bar has the horizontal bar only.
    static constexpr uint32_t kTreeScrollOptions = 0x13;
    static constexpr uint32_t kFolderScrollOptionsWithoutTitle = 0x11;

    // columnTitle (may be null) names the tree's one column and the view;
    // treeWidth 0 or less: half the width.
    GExplorerView(const FTypes::Rect& frame, GTreeInformer* informer, const char* columnTitle, bool withTitle,
                  int32_t treeWidth, int32_t headerHeight);
    GExplorerView();

    GTreeView* getTreeView() const { return treeView; }
    GFolderView* getFolderView() const { return folderView; }
    GFolderTitleView* getTitleView() const { return titleView; }
    USeparatorView* getSeparator() const { return separator; }

private:
    // The view's own descendants, owned by the view tree.
    GTreeView* treeView = nullptr;
    GFolderView* folderView = nullptr;
    GFolderTitleView* titleView = nullptr;
    USeparatorView* separator = nullptr;
};
