#pragma once
// UColorCellArray: the 33 named colours as two rows of swatches (16 above,
// 17 below), each a colour cell in a frame. A press anywhere on the array
// sets the bound integer value to the colour index under the mouse and tells
// the value's controller; the value's range clamps indices past the last
// swatch.
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/ucontrol.h"

class UColorCellArray : public UControl
{
    CM_DECLARE_CLASS_COMMON(UColorCellArray, UControl)
public:
    static constexpr int32_t kFirstRowCount = 16;

    UColorCellArray(const FTypes::Rect& frame, UValue* value);
    UColorCellArray();
    // The same frame, value and cell width with swatches of its own.
    CmObject* clone() const override;

    // The horizontal step between swatches: (width x 2) / 33, 0 for arrays
    // narrower than 17 pixels.
    int32_t getCellWidth() const { return cellWidth; }

    // Handled in every case; with a cell width of 0 nothing changes.
    bool onMouseDown(const FTypes::Point& where) override;
    bool isValuePickable() override { return false; }

private:
    void buildSwatches(int32_t height);

    int32_t cellWidth = 0;
};
