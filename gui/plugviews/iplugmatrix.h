#pragma once
// A table in a component's skin: the component fills it through IMatrix on
// a matrix value it gets from the host, and serves the cells through a data
// source of its own.

#include <cstdint>

#include "base/object/funknown.h"

// The component's cells, called without a query. Each operation answers 0
// on success.
class IMatrixDataSource : public FUnknown
{
public:
    // The text stays the source's.
    virtual int32_t getCellText(int32_t row, const char* column, const char** text) = 0;
    virtual int32_t setCellText(int32_t row, const char* column, const char* text) = 0;
    virtual int32_t getCellFlag(int32_t row, const char* column, uint8_t* flag) = 0;
    virtual int32_t setCellFlag(int32_t row, const char* column, uint8_t flag) = 0;

protected:
    ~IMatrixDataSource() = default;
};

// The matrix value's face for the component. A row of -1 stands for every
// row.
class IMatrix : public FUnknown
{
public:
    // Null clears the source.
    virtual void setDataSource(IMatrixDataSource* source) = 0;
    virtual void setRowCount(int32_t count) = 0;
    virtual void invalidateRow(int32_t row) = 0;
    virtual void selectRow(int32_t row) = 0;
    virtual void deselectRow(int32_t row) = 0;
    virtual int32_t getRowCount() = 0;
    virtual bool isRowSelected(int32_t row) = 0;
    // The first selected row, -1 when none.
    virtual int32_t getSelectedRow() = 0;
    // Starts editing a cell in place.
    virtual void editCell(const char* column, int32_t row) = 0;

    // 27394E7F-5D124630-9A0A04BB-C58F9AAF
    static const FUID iid;

protected:
    ~IMatrix() = default;
};

// The host class of matrix values: the factory answers the new value's
// IValue2 face.
extern const FUID kMatrixValueHostClassId;
