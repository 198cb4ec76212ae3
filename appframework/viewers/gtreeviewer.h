#pragma once
// GTreeViewer: the outline. It shows a GTree as indented rows of
// kRowHeight pixels, kIndentStep pixels deeper per level, with a disclosure
// triangle before every entry that has children, optional dotted connector
// lines, the entry's icon and name and further columns. The current folder
// is the folder entry the viewer treats as opened (entry flag kOpen); a
// folder viewer following this viewer lists its children, and every change
// of the focus entry or the current folder is announced with changed(1).
//
// Rows, selection tracking, type-ahead, keys and drops come from
// GTreeViewerBase; this class supplies the outline geometry, the expanders,
// the painting and the operations it overrides. GUI thread only.

#include <cstdint>

#include "appframework/viewers/gtreeviewerbase.h"

class UDrawDevice;

class GTreeViewer : public GTreeViewerBase
{
    CM_DECLARE_CLASS_COMMON(GTreeViewer, GTreeViewerBase)
public:
    // Option bits of the outline besides the base's (GTreeViewerBase::Options).
    enum OutlineOptions : uint32_t
    {
        kShowLeaves = 0x1,     // leaves are rows; clear: folders only
        kFlat = 0x8,           // the whole tree expanded, no triangles, no collapsing
        kConnectors = 0x20,    // with kNoIcons: dotted connector lines
        kDragAnywhere = 0x2000,  // a press anywhere in a row may drag; other columns ask for cell edits
    };
    // Constructor argument bits that are not option bits: kHideLeavesArg
    // clears kShowLeaves, kColumnHeaderArg asks the tree view for a header.
    static constexpr uint32_t kHideLeavesArg = 0x1;
    static constexpr uint32_t kColumnHeaderArg = 0x4;
    // The disclosure triangle's box and its click rim.
    static constexpr int32_t kExpanderSize = 9;
    static constexpr int32_t kExpanderRim = 2;

    // For creation by class name: no informer, no current folder.
    GTreeViewer();
    // options: constructor argument bits (see kHideLeavesArg); bit 0x4 is
    // read only by GTreeView. The root is expanded, with kFlat the whole
    // tree.
    GTreeViewer(const FTypes::Rect& frame, GTreeInformer* informer, uint32_t options);
    // A viewer of the same informer, frame and options with its own
    // references; the current folder is shared.
    CmObject* clone() const override;

    GTreeEntry* getCurrentFolder() const { return currentFolder; }
    // Makes the entry the current folder, the focus entry and the only
    // selected entry (its ancestors expanded). Unless force, nothing happens
    // when it is the current folder already, and the old one is closed and
    // its ancestors collapsed first. Answers force.
    bool setCurrentFolder(GTreeEntry* entry, bool force);
    // Rows from the entry's first child down to its last child's row
    // (lastChildOnly), or all its visible rows; 0 when it is collapsed.
    int32_t countRowsToLastChild(GTreeEntry* entry, bool lastChildOnly);

    // ----- expanders ----------------------------------------------------------------
    // The triangle's box for a row whose left end and top are point.
    static void getExpanderRect(const FTypes::Point& point, FTypes::Rect& out);
    // The theme's triangle over a white fill of its shape.
    void drawExpander(UDrawDevice* port, const FTypes::Point& point, bool expanded);
    // Toggles the row's entry when point lies in its triangle's box grown by
    // kExpanderRim; true when handled.
    bool clickExpander(const FTypes::Point& point, const GTreeRowRef& row);
    bool clickExpanderAt(const FTypes::Point& point);
    // Whether the entry shows a triangle.
    bool hasExpander(GTreeEntry* entry, int32_t depth);
    // Inverts the focus entry's expanded state.
    virtual void toggleExpanded();

    // ----- GTreeViewerBase -------------------------------------------------------
    void update(CmObject* subject, int32_t message) override;
    bool draw(const FTypes::Rect& update) override;
    bool onMouseDown(const FTypes::Point& where) override;
    void selectEntry(GTreeEntry* entry, bool collapseOldPath, bool scroll) override;
    GTreeEntry* getTargetEntry() override;
    void editFocusEntry() override;
    bool selectParent() override;
    void selectAll(bool select) override;
    bool getDataSize(FTypes::Rect& out) override;
    GTreeIterator* newRowIterator() override;
    bool getRowRect(const GTreeRowRef& row, FTypes::Rect& out) override;
    int32_t countRows() override;
    int32_t getRowTop(int32_t rowIndex) override;
    int32_t getRowAt(int32_t y) override;
    void moveHorizontally(bool left) override;
    bool redrawRow(const GTreeRowRef& row, bool erase, bool noHilite) override;
    void selectRow(const GTreeRowRef& row, const FTypes::Rect& rect, bool exclusive) override;
    void deselectRow(const GTreeRowRef& row, const FTypes::Rect& rect) override;

private:
    // Iterator flags of the rows: recursive, expanded only, informer filter,
    // folders only without kShowLeaves.
    int32_t rowIteratorFlags() const;
    // From the root, the root included.
    GTreeIterator* newEntryIterator();
    bool foldersOnly() const { return !hasOption(kShowLeaves); }
    // Closes the current folder and opens the entry (null: none) as the new
    // one, under the busy cursor.
    void replaceCurrentFolder(GTreeEntry* entry);
    // Collapses every ancestor of the entry whose own parent is an entry.
    void collapseAncestors(GTreeEntry* entry);
    void expandAncestors(GTreeEntry* entry);
    // One row's painting in draw: column cells or the plain row.
    void paintRow(UDrawDevice* port, const FTypes::Rect& update, GTreeEntry* entry, int32_t rowIndex, int32_t x,
                  int32_t y);
    // The entry and its children follow a notice from the tree.
    void treeNotice(CmObject* subject, int32_t message);
    void entryNotice(GTreeEntry* entry, int32_t message);

    GTreeEntry* currentFolder = nullptr;
};
