#pragma once
// UListBoxDef: the definition of a list box's matrix: row r stands for the
// value min + r and shows the value's text for it; selecting a row sets the
// box's value.
//
// GUI thread only.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/tables/umatrixdef.h"

class UListBox;

class UListBoxDef : public UMatrixDef
{
public:
    explicit UListBoxDef(UListBox* box) : box(box) {}
    UListBoxDef(const UListBoxDef& other) : UMatrixDef(other), box(other.box) {}

    // Column number 0 only.
    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override;
    // Sets the box's value to min + row, marked as coming from the list.
    bool onRowSelected(int32_t row) override;
    // Valid until the next call.
    const char* getRowText(int32_t row) override;

    void forgetBox() { box = nullptr; }

private:
    UListBox* box;
    FString scratch;
};
