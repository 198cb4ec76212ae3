#pragma once
// GMacroCommandDef: the table of the steps of the macro selected in the
// macro table: one row per step, drawn as its translated category, " - "
// and its translated command name. It follows the macro table's selection
// (a dependent of that table, which it holds a reference on).
//
// GUI thread only.

#include <cstdint>

#include "gui/tables/umatrixdef.h"

class GMacroCommand;
class GMacroCommandListDef;
class UMatrixView;

class GMacroCommandDef : public UMatrixDef
{
    CM_DECLARE_CLASS(GMacroCommandDef, UMatrixDef)
public:
    static constexpr int32_t kTextIndent = 3;

    GMacroCommandDef() = default;
    // Follows macroTable (a reference is taken) whose definition is list.
    GMacroCommandDef(UMatrixView* macroTable, GMacroCommandListDef* list);
    GMacroCommandDef(const GMacroCommandDef& other);
    GMacroCommandDef& operator=(const GMacroCommandDef&) = delete;
    ~GMacroCommandDef() override;

    // The macro of the macro table's first selected row, or null.
    GMacroCommand* selectedMacro() const;

    void update(CmObject* subject, int32_t message) override;
    bool updateRows() override;
    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override;

private:
    int32_t stepCount() const;

    UMatrixView* macroTable = nullptr;
    GMacroCommandListDef* list = nullptr;
};
