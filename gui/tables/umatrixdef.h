#pragma once
// UMatrixDef: the definition of a table: what a matrix view shows and how it
// reacts. A table's owner derives from it and overrides what it needs: it
// draws each cell, says whether a cell may take the focus, reacts to clicks,
// keys, drops and selection changes and gives the text of a row for
// type-ahead. The base answers as a table that shows nothing and lets the
// view do everything.
//
// The view owns the definition (one reference) and installs it with
// setView(view); setView(null) uninstalls it. Columns are column numbers of
// the view's column list; rows are 0-based; -1 means none.
//
// Besides these operations the definition receives the view's change notices
// from subjects other than its column list and row scale (update), and the
// "ContextMenu" and "MenuSelect" messages of the cell view (handleMessage).
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/drawing/ucolor.h"
#include "gui/geometry/urect.h"

class UDragPack;
class UDrawDevice;
class UKeyCode;
class UMatrixView;
class UScheme;

class UMatrixDef : public CmObject
{
    CM_DECLARE_CLASS(UMatrixDef, CmObject)
public:
    UMatrixDef() = default;
    // The copy refers to the same view (not owned, so nothing is taken);
    // it is not installed there: the view keeps its own definition.
    UMatrixDef(const UMatrixDef& other) : CmObject(other), view(other.view) {}

    // The cell view was attached to a shown window: recount the data and
    // call the view's setRowCount.
    virtual bool updateRows() { return true; }
    // Every visible cell, after the row background; the device's font
    // carries the text colour.
    virtual void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row);
    // A selected row: true when the definition drew the selection itself.
    virtual bool drawRowSelection(UDrawDevice& device, const URect& rect, int32_t row);
    // A click on a cell (row -1 below the rows), Return or Enter on the
    // focus cell, or keyboard navigation while editing: true when handled
    // (typically an in-place editor was opened).
    virtual bool activateCell(const URect& rect, int32_t column, int32_t row, bool byKeyboard);
    // The focus cell is about to move to this cell (cell-focus mode).
    virtual bool canFocusCell(int32_t column, int32_t row);
    // A mouse-down on a cell (row, column, true), beside every cell (-1, -1,
    // false), or keys moving the anchor row (row, -1, false).
    virtual bool setCurrentCell(int32_t row, int32_t column, bool byMouse);
    // Right after updateRows when the cell view is attached.
    virtual void onAttached() {}
    // After the view selected or deselected a row (or instead of it, when
    // the definition keeps the selection).
    virtual bool onRowSelected(int32_t row);
    virtual bool onRowDeselected(int32_t row);
    // Asked instead of the view's own selection when the definition keeps it.
    virtual bool isRowSelected(int32_t row);
    // Keys are about to select a row that is not selected.
    virtual void onRowWillBeSelected(int32_t row);
    // Keyboard navigation has moved the selection to this row (the moving
    // end of a range extended with Shift).
    virtual void selectionMovedByKey(int32_t row) { (void)row; }
    // A drag enters the cell view / drops on it; -1, -1 outside the cells.
    virtual bool canAcceptDrop(UDragPack* drag, int32_t column, int32_t row);
    virtual void acceptDrop(UDragPack* drag, int32_t column, int32_t row);
    // Every key that reaches the cell view, first: true consumes it.
    virtual bool onKey(const UKeyCode& key);
    // The mouse moved over a cell.
    virtual bool onMouseOverCell(int32_t column, int32_t row);
    // The text type-ahead matches for a row; null for none. Valid until the
    // next call.
    virtual const char* getRowText(int32_t row);
    // Around the rows of a full draw: nextRow after every row, drawn or
    // skipped above the update area.
    virtual void beginDraw() {}
    virtual void nextRow() {}
    virtual void endDraw() {}
    virtual void setView(UMatrixView* newView) { view = newView; }
    UMatrixView* getView() const { return view; }

    // The cell view's colour table (indexes of UMatrixClient); black without
    // a view.
    UColor getColor(int32_t index) const;
    void setColor(int32_t index, const UColor& color);
    // The view's scheme's skin colour of that name; nothing without one.
    void setColorByName(int32_t index, const char* name);
    // The scheme the cells draw with: the view's, the current one without a
    // view; null before any scheme exists.
    UScheme* getScheme() const;

private:
    UMatrixView* view = nullptr;
};
