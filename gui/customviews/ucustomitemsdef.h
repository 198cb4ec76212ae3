#pragma once
// UCustomItemsDef: one list of the custom view setup dialog. It shows the
// items of the settings that are not fixed and whose hidden bit equals
// listsHidden, in the settings' order: row r is the r-th such item. An item
// that is not available is drawn grey when the list font is black.

#include <cstdint>

#include "gui/tables/umatrixdef.h"

class UCustomSettingsItem;
class UCustomViewSettings;

class UCustomItemsDef : public UMatrixDef
{
public:
    // Named colour of the unavailable items.
    static constexpr int32_t kUnavailableColor = 7;
    // The title starts this far right of the cell's edge.
    static constexpr int32_t kTextIndent = 3;

    // The settings are not owned.
    UCustomItemsDef(UCustomViewSettings* settings, bool listsHidden) : settings(settings), listsHidden(listsHidden) {}
    CmObject* clone() const override { return new UCustomItemsDef(*this); }

    // Fits the table's row count to the items; with redrawAll an unchanged
    // count redraws every row. 0 without a table, else 1.
    int32_t refreshRows(bool redrawAll);
    // Null outside the rows.
    UCustomSettingsItem* itemAtRow(int32_t row) const;
    int32_t countRows() const;

    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override;

private:
    bool isListed(const UCustomSettingsItem* item) const;

    UCustomViewSettings* settings = nullptr;
    bool listsHidden = false;
};
