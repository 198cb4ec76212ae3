#pragma once
// UColumnsDef: the table of the "Choose Columns" dialog. Row n stands for the
// column at position n of the edited list: table column 0 shows its
// visibility box, table column 1 its title. A click on the box, or a double
// click on the title, toggles the column; selecting a row updates the
// dialog's buttons.

#include <cstdint>

#include "gui/tables/umatrixdef.h"

class UColumnsController;

class UColumnsDef : public UMatrixDef
{
    CM_DECLARE_CLASS_COMMON(UColumnsDef, UMatrixDef)
public:
    static constexpr int32_t kBoxSize = 13;
    // The cross sits this far inside the box.
    static constexpr int32_t kCrossInset = 3;
    // Scheme colour indexes of the cross.
    static constexpr int32_t kHideableColor = 13;
    static constexpr int32_t kFixedColor = 21;

    // The controller is not owned.
    explicit UColumnsDef(UColumnsController* controller) : owner(controller) {}
    UColumnsDef(const UColumnsDef& other) = default;
    CmObject* clone() const override { return new UColumnsDef(*this); }

    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override;
    bool activateCell(const URect& rect, int32_t column, int32_t row, bool byKeyboard) override;
    bool onRowSelected(int32_t row) override;

private:
    UColumnsController* owner = nullptr;
};
