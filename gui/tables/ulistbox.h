#pragma once
// UListBox: a control that lists every value its bound value can take, one
// row per value (the strings of a string-list value, else min .. max), and
// sets the value when a row is selected. Its only child is a matrix view
// covering it; a change of the value from elsewhere moves the selection.
//
// A range wider than kMaxEntries lists its first kMaxEntries values only,
// so a full 32-bit range neither overflows the count nor walks 4 billion
// values.
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/ucontrol.h"

class UMatrixView;

class UListBox : public UControl
{
    CM_DECLARE_CLASS_COMMON(UListBox, UControl)
public:
    static constexpr int32_t kMaxEntries = 10000;

    // The matrix gets the options plus type-ahead; a name gives it one
    // 100-pixel column of that name.
    UListBox(const FTypes::Rect& frame, uint32_t options, const char* name, UValue* value);
    ~UListBox() override;
    CmObject* clone() const override { return nullptr; }

    // Rows from the value's range, the selection on the value's row and
    // column 0 wide enough for the widest text.
    void rebuild();
    // Message 1 of the bound value: rebuild, redraw unless the list itself
    // made the change, then announce the box's own change.
    void update(CmObject* subject, int32_t message) override;

    // The number of rows the value's range gives (at most kMaxEntries).
    int32_t countEntries();
    UMatrixView* getMatrix() const { return matrix; }
    // Set by the definition around a change it makes.
    void setChangeFromList(bool state) { changeFromList = state; }

private:
    UMatrixView* matrix = nullptr;
    bool changeFromList = false;
};
