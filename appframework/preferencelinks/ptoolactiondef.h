#pragma once
// PToolActionDef: the table of the edit-modifier page. Each row is one entry
// of the group shown: column 0 the variant's name (translated), column 1 its
// modifier keys as a key-code text, or the translated "(none)" when nothing
// is assigned. Without a group nothing is drawn. The group is not owned: the
// page keeps it alive while it is shown.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/tables/umatrixdef.h"

class GEditModifiers;

class PToolActionDef : public UMatrixDef
{
    CM_DECLARE_CLASS(PToolActionDef, UMatrixDef)
public:
    static constexpr int32_t kActionColumn = 0;
    static constexpr int32_t kModifiersColumn = 1;

    PToolActionDef() = default;
    PToolActionDef(const PToolActionDef& other) : UMatrixDef(other), group(other.group) {}

    void setGroup(GEditModifiers* shown) { group = shown; }
    GEditModifiers* getGroup() const { return group; }

    // The text of a cell; false (out empty) outside the group's entries.
    bool getCellText(int32_t column, int32_t row, FString& out) const;
    // The modifier keys of flags as the user reads them ("Command+Shift");
    // empty for 0.
    static void getModifierText(int32_t flags, FString& out);

    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override;

private:
    GEditModifiers* group = nullptr;
};
