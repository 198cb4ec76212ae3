#pragma once
// UPlugMatrixDef: the table definition behind a component's matrix value
// (UMatrixValue). It draws and edits cells through the component's data
// source, one UPlugColDef per column, and keeps the row count while no
// matrix view is attached (the view gets it when it attaches).
//
// GUI thread only.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmref.h"
#include "gui/plugviews/iplugmatrix.h"
#include "gui/tables/umatrixdef.h"

class UBitmap;
class UMatrixValue;
class UPlugColDef;

class UPlugMatrixDef : public UMatrixDef
{
    CM_DECLARE_CLASS(UPlugMatrixDef, UMatrixDef)
public:
    // Inset of cell texts (pixels).
    static constexpr int32_t kTextInset = 3;
    // Side of a cross box (pixels) and its named colour (Blue).
    static constexpr int32_t kCrossBoxSize = 13;
    static constexpr int32_t kCrossBoxColor = 18;
    // Drawing mode of bitmap cells.
    static constexpr int32_t kBitmapMode = 3;

    // value: the owning matrix value (not counted; may be null).
    explicit UPlugMatrixDef(UMatrixValue* value = nullptr);
    // The same view, source, value and row count; copies of the columns.
    UPlugMatrixDef(const UPlugMatrixDef& other);
    UPlugMatrixDef& operator=(const UPlugMatrixDef&) = delete;
    ~UPlugMatrixDef() override;

    // ----- columns ------------------------------------------------------------------------
    // Appends a column; the bitmap (may be null) gets a reference.
    void addColumn(const char* name, int32_t kind, int32_t alignment, UBitmap* bitmap);
    void removeAllColumns();
    // The index of the first column of that name, -1 when none.
    int32_t findColumn(const char* name) const;
    int32_t getColumnCount() const { return columns.getCount(); }
    UPlugColDef* getColumn(int32_t index) const;

    // ----- the component's side -----------------------------------------------------------
    // Keeps the source (null clears it) with a reference.
    void setDataSource(IMatrixDataSource* source);
    IMatrixDataSource* getDataSource() const { return dataSource.get(); }
    // Stored always; an attached view gets it too.
    void setRowCount(int32_t count);
    // The view's count, or the stored one without a view.
    int32_t getRowCount() const;
    void setValue(UMatrixValue* owner) { value = owner; }
    // The owning value (null when it is gone).
    UMatrixValue* getValue() const { return value; }

    // ----- UMatrixDef ---------------------------------------------------------------------
    // Text, row number, cross box, check mark or bitmap, from the source.
    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override;
    // Editable columns: an in-place editor over a text cell, or the flag of
    // another kind toggled; with the double-click bit only on the second
    // click of a double click (a keyboard activation needs no second
    // click).
    bool activateCell(const URect& rect, int32_t column, int32_t row, bool byKeyboard) override;
    // Tells the owning value's controller.
    bool onRowSelected(int32_t row) override;
    // The view gets the kept row count.
    void setView(UMatrixView* newView) override;
    // The committed text of an in-place editor goes to the source.
    void update(CmObject* subject, int32_t message) override;

    // What drawCell drew: false when the cell stayed empty for want of a
    // source, a column or the source's data, and for row numbers.
    bool drawCellContent(UDrawDevice& device, const URect& rect, int32_t column, int32_t row);

private:
    CmRef<IMatrixDataSource> dataSource;
    UMatrixValue* value;
    CmArray columns{0, 10};
    int32_t rowCount = 0;
    // The cell an in-place editor was opened for, -1 when none.
    int32_t editRow = -1;
    int32_t editColumn = -1;
};
