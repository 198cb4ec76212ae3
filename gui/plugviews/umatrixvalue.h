#pragma once
// UMatrixValue: the value a component gets from the host for a table in its
// skin (host class kMatrixValueHostClassId). Its value is the selected row;
// its IMatrix face lets the component set the data source and the row
// count, select rows and start cell editing. The table definition behind it
// (UPlugMatrixDef) is shared with the matrix view that shows it.
//
// Without an attached view every operation works on the kept row count;
// selection questions answer false or -1 and view operations do nothing.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/plugviews/iplugmatrix.h"
#include "gui/values/uvalue.h"

class UMatrixView;
class UPlugMatrixDef;

class UMatrixValue : public UValue, public IMatrix
{
    CM_DECLARE_CLASS(UMatrixValue, UValue)
public:
    // A new definition, owned.
    UMatrixValue();
    // The same settings; the definition is shared, with a reference of its
    // own.
    UMatrixValue(const UMatrixValue& other);
    UMatrixValue& operator=(const UMatrixValue&) = delete;
    ~UMatrixValue() override;

    // IMatrix: the IMatrix face; IParameter, IValue, IValue2: the value
    // face; each with a reference. Others as UValue answers them.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return UValue::addRef(); }
    int32_t release() override { return UValue::release(); }

    // ----- UValue: the selected row -------------------------------------------------------
    // Selects the row in the view.
    void setValue(int32_t row) override;
    // The first selected row; 0 without a view.
    int32_t getValue() override;
    int32_t getMin() override { return 0; }
    // The row count - 1.
    int32_t getMax() override;

    // ----- IMatrix -----------------------------------------------------------------------
    void setDataSource(IMatrixDataSource* source) override;
    // The current count again redraws every row; another one resizes.
    void setRowCount(int32_t count) override;
    void invalidateRow(int32_t row) override;
    void selectRow(int32_t row) override;
    void deselectRow(int32_t row) override;
    int32_t getRowCount() override;
    bool isRowSelected(int32_t row) override;
    int32_t getSelectedRow() override;
    // A column name not in the list edits column 0.
    void editCell(const char* column, int32_t row) override;

    UPlugMatrixDef* getDefinition() const { return definition.get(); }
    IMatrix* asMatrixInterface() { return this; }

private:
    UMatrixView* getView() const;

    CmRef<UPlugMatrixDef> definition;
};
