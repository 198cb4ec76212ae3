#pragma once
// UMatrixView: the toolkit's table: a scroll view that owns a table
// definition (UMatrixDef), the row geometry (a UScale row scale whose default
// height is the scheme's "listrowheight", at least 1 pixel), the row count
// and the row selection (one bit per row), and lays out the cell view
// (UMatrixClient) as its target. Column titles and widths come from a column
// list shared with the header (a UColumnView, with option kTitle).
//
// Every row operation ignores rows outside 0 .. count-1. A selection change
// redraws only the rows concerned and announces a deferred change (message
// 1) of the view. With kDefinitionSelection the definition keeps the
// selection: the view only tells it and asks it.
//
// GUI thread only.

#include <cstdint>

#include "base/containers/cmbitset.h"
#include "base/object/cmref.h"
#include "gui/scroll/uscrollview.h"

class CmObject;
class UBitmap;
class UColumnList;
class UMatrixClient;
class UMatrixDef;
class UScale;

class UMatrixView : public UScrollView
{
    CM_DECLARE_CLASS_COMMON(UMatrixView, UScrollView)
public:
    // Options beside the scroll view's.
    static constexpr uint32_t kEditorSurvivesMove = 0x2000;
    static constexpr uint32_t kVerticalLines = 0x10000;
    static constexpr uint32_t kHorizontalLines = 0x20000;
    static constexpr uint32_t kSelect = 0x40000;
    static constexpr uint32_t kExclusive = 0x80000;
    static constexpr uint32_t kSelectAlways = 0x100000;
    static constexpr uint32_t kDefinitionSelection = 0x200000;
    static constexpr uint32_t kClickSelects = 0x400000;
    static constexpr uint32_t kCellFocus = 0x800000;
    static constexpr uint32_t kAcceptDrops = 0x1000000;
    static constexpr uint32_t kClose = 0x2000000;
    static constexpr uint32_t kTypeAhead = 0x4000000;
    static constexpr uint32_t kClickOutsideDeselects = 0x8000000;
    static constexpr uint32_t kRaisedGrid = 0x10000000;
    static constexpr uint32_t kFocusAlways = 0x20000000;
    static constexpr uint32_t kFullVerticalLines = 0x40000000;
    static constexpr uint32_t kExtendLastColumn = 0x80000000;
    // Draw styles.
    static constexpr uint32_t kFillFocusCell = 0x1;
    static constexpr uint32_t kStripes = 0x2;
    static constexpr uint32_t kDimUnsorted = 0x4;
    static constexpr uint32_t kBoldFirstColumn = 0x8;
    // Rows of a drag image at most.
    static constexpr int32_t kMaxDragRows = 20;
    // Width of the column of a view made without a column list.
    static constexpr int32_t kDefaultColumnWidth = 100;

    // Takes over the caller's references to the definition and the list;
    // without a list the view makes one of a single 100-pixel column.
    // headerHeight -1: the scheme's "columnheaderheight".
    UMatrixView(const FTypes::Rect& frame, uint32_t options, UMatrixDef* definition, UColumnList* columns,
                int32_t headerHeight = 16, uint32_t drawStyle = 0);
    ~UMatrixView() override;

    // ----- rows ---------------------------------------------------------------------------
    virtual int32_t getColumnCount();
    // A negative count or the current one does nothing; else keeps the
    // selection rules ("selectAlways", kDefinitionSelection), sizes the
    // selection, lays the cell view out and announces a deferred change.
    virtual void setRowCount(int32_t count);
    virtual int32_t getRowCount() { return rowCount; }
    virtual void setRowHeight(int32_t pixels);
    virtual int32_t getRowHeight();
    virtual bool isRowSelected(int32_t row);
    virtual void selectRow(int32_t row);
    virtual void deselectRow(int32_t row);
    virtual void selectAll();
    // Then clears the cell view's anchor row, redrawing it.
    virtual void deselectAll();
    // columnIndex -1: the row alone.
    virtual void scrollCellIntoView(int32_t columnIndex, int32_t row);
    // -1 redraws the whole visible area at once.
    virtual void redrawRow(int32_t row);
    // The selected rows (at most kMaxDragRows) drawn by the definition's
    // drawCell (column 0) one under another; null without a selection. The
    // caller owns the bitmap.
    virtual UBitmap* createDragImage();
    virtual UScale* getRowScale() { return rowScale.get(); }
    virtual void setRowScale(UScale* scale);
    // Null or the current definition: nothing.
    virtual void setDefinition(UMatrixDef* newDefinition);
    // The cell view's rectangle for the current rows and columns.
    virtual URect& computeClientRect(URect& out);

    // ----- CmObject and UView ------------------------------------------------------------------
    void update(CmObject* subject, int32_t message) override;
    void setName(const char* name) override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;

    // ----- plain members ----------------------------------------------------------------------
    int32_t getFirstSelected();
    int32_t getSelectionAnchor();
    // Anchor and range origin rows, without redrawing.
    void setAnchorRow(int32_t row);
    // Column numbers.
    int32_t getFocusColumn();
    void setFocusColumn(int32_t columnNumber);
    void setEditView(UView* view, bool takeFocus);
    UView* getEditView();
    // The standard in-place text editor over a cell: a text field holding a
    // copy of text in the "list" font on the list background, its value
    // bound to controller with tag; it gets the keyboard focus.
    void editCellText(const URect& cellRect, const char* text, CmObject* controller, int32_t tag);
    bool getCellRect(int32_t columnIndex, int32_t row, URect& out);
    // A point in this view's coordinates.
    bool findCell(const FTypes::Point& where, int32_t& column, int32_t& row, URect& cell);
    bool isLastColumnExtended();
    // Null does nothing.
    void setColumns(UColumnList* list);
    UColumnList* getColumns() const { return columns.get(); }
    void updateClientRect();

    UMatrixDef* getDefinition() const { return definition.get(); }
    UMatrixClient* getMatrixClient() const { return client; }
    const CmBitSet& getSelection() const { return selection; }
    uint32_t getDrawStyle() const { return drawStyle; }
    int32_t getSelectionColumn() const { return selectionColumn; }
    void setSelectionColumn(int32_t column) { selectionColumn = column; }
    bool isTracking() const { return tracking; }
    void setTracking(bool state) { tracking = state; }
    // The option word less the scroll bar widths: what the cell view must
    // at least cover.
    int32_t getVisibleWidth();

private:
    // Runs body with the window's drawing deferred, restoring the state.
    template<class Body>
    void withDeferredDrawing(Body body);

    CmRef<UScale> rowScale;
    int32_t rowCount = 0;
    bool tracking = false;
    int32_t selectionColumn = -1;
    CmRef<UMatrixDef> definition;
    CmRef<UColumnList> columns;
    CmBitSet selection;
    uint32_t drawStyle = 0;
    UMatrixClient* client = nullptr;
    int32_t headerPixels = 0;
};
