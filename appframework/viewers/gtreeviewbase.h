#pragma once
// GTreeViewBase: the scroll view around a tree viewer (its target view is
// always a GTreeViewerBase). It re-sizes the viewer to its data when the
// view is resized, counting the rows again only when the height changed,
// gives the viewer and the column header one column list, and answers the
// entry under a point of its own. GTreeView and GFolderView build on it.
//
// GUI thread only.

#include <cstdint>

#include "gui/scroll/uscrollview.h"

class CmObject;
class GTreeEntry;
class GTreeViewerBase;
class UColumnList;

class GTreeViewBase : public UScrollView
{
    CM_DECLARE_CLASS_COMMON(GTreeViewBase, UScrollView)
public:
    // Scroll options every tree view sets, and the one of a transparent
    // tree viewer.
    static constexpr uint32_t kTreeViewOption = 0x80;
    static constexpr uint32_t kTransparentViewerOption = 0x400;

    // No target view yet; kTreeViewOption is added. headerHeight -1: the
    // scheme's column header height.
    GTreeViewBase(const FTypes::Rect& frame, uint32_t options, int32_t headerHeight);
    // For creation by class name.
    GTreeViewBase();

    GTreeViewerBase* getViewer() const;
    // The viewer's link to the rest of its explorer: the current folder of
    // a tree viewer, the master viewer of a folder viewer.
    CmObject* getViewerLink() const;

    // The list goes to the header view (when there is one) and the viewer.
    void setColumns(UColumnList* list);
    // Creates the column header (with a new column list when the viewer has
    // none); show false only updates the size.
    void showColumnHeader(bool show);
    // The entry and row under a point of this view; each output may be
    // null. False when no row lies there.
    bool getEntryAt(const FTypes::Point& where, GTreeEntry** entry, int32_t* row);
    // A press at a point of this view on a triangle of the outline.
    bool clickExpanderAt(const FTypes::Point& where);

    bool onSizeChanged(const FTypes::Rect& oldSize) override;

protected:
    // The point converted into the viewer's coordinates; false outside the
    // scrolled area or without a viewer.
    bool toViewer(const FTypes::Point& where, FTypes::Point& out) const;
};
