#pragma once
// GFolderViewer: the content of one folder as a flat list. It follows a
// GTreeViewer (its master) and shows the direct children of the master's
// current folder, one kRowHeight row each from y = 0, with icon and name in
// the informer's name column and further columns drawn by the informer.
// A click on a sorting column title re-sorts the folder; selection,
// renaming and cell editing move row by row and column by column (Tab,
// arrows, Return). The viewer announces changed(1) after every reload, so
// that a title view can follow it.
//
// GUI thread only.

#include <cstdint>

#include "appframework/viewers/gtreeviewerbase.h"
#include "base/object/cmref.h"

class GTreeViewer;
class UDrawDevice;

class GFolderViewer : public GTreeViewerBase
{
    CM_DECLARE_CLASS_COMMON(GFolderViewer, GTreeViewerBase)
public:
    // Directions of moveCellFocus.
    enum CellDirection : int32_t
    {
        kPreviousCell = 0,
        kNextCell = 1,
        kRowUp = 2,
        kRowDown = 3,
        kPageUp = 4,
        kPageDown = 5,
    };
    static constexpr uint8_t kKeyTab = 2;
    // The informer may add to a row in a rectangle starting this far after
    // the name.
    static constexpr int32_t kRowExtraGap = 11;

    // For creation by class name: no master.
    GFolderViewer();
    // Follows the master (a reference; the viewer becomes its dependent)
    // with the master's informer and columns made by the informer.
    GFolderViewer(const FTypes::Rect& frame, GTreeViewer* master);
    // Stops following the master and releases it.
    ~GFolderViewer() override;
    // A viewer of the same master and frame with its own references.
    CmObject* clone() const override;

    GTreeViewer* getMasterViewer() const { return master.get(); }
    GTreeEntry* getMasterFolder() const;
    GTreeEntry* getShownFolder() const { return shownFolder; }

    // Paints one row (cells or plain) at rowTop, clipped to rightLimit.
    void drawFolderRow(UDrawDevice* port, GTreeEntry* entry, int32_t rowTop, int32_t rightLimit, bool noHilite);
    // Expands the entry's parent in the master and selects the entry there,
    // which makes it the master's current folder.
    void openFolderInMaster(GTreeEntry* entry);
    // Moves the edited cell (CellDirection) to the next cell that opens an
    // editor.
    void moveCellFocus(int32_t direction);

    // ----- GTreeViewerBase -------------------------------------------------------
    void update(CmObject* subject, int32_t message) override;
    int32_t handleMessage(FMessage* message) override;
    bool draw(const FTypes::Rect& update) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    bool getSelectionBounds(GSelection* selection, FTypes::Rect& out) override;
    GTreeEntry* getTargetEntry() override;
    void editFocusEntry() override;
    bool selectParent() override;
    bool drawEntry(UDrawDevice* port, GTreeEntry* entry, bool erase, bool noHilite) override;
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
    void masterChanged();
    void entryNotice(GTreeEntry* entry, int32_t message);
    void sortRequested();
    // The visible index of the edited column (0 without columns).
    int32_t editedColumnIndex() const;
    int32_t visibleColumnCount() const;
    // The cell rectangle of a row in the column with that number.
    FTypes::Rect cellRect(const FTypes::Rect& rowRect, int32_t column, GTreeEntry* entry);

    CmRef<GTreeViewer> master;
    GTreeEntry* shownFolder = nullptr;
};
