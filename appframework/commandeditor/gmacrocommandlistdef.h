#pragma once
// GMacroCommandListDef: the table of macros in the code-built key-command
// editor: one row per command of the manager's "Macro" category, drawn as
// its title. A double click (or the program's request after "New Macro")
// opens an in-place editor on the title; committing it renames the macro,
// refreshes the editor's command list and the macro menus.
//
// GUI thread only.

#include <cstdint>

#include "gui/tables/umatrixdef.h"

class GCommand;
class GCommandCategory;
class GCommandEditorView;

class GMacroCommandListDef : public UMatrixDef
{
    CM_DECLARE_CLASS(GMacroCommandListDef, UMatrixDef)
public:
    static constexpr int32_t kRenameTag = 1000;
    static constexpr int32_t kTextIndent = 3;

    GMacroCommandListDef() = default;
    // editorView: not owned; category: the manager's "Macro" category or
    // null (not owned).
    GMacroCommandListDef(GCommandEditorView* editorView, GCommandCategory* category);
    GMacroCommandListDef(const GMacroCommandListDef& other) = default;

    GCommandCategory* getCategory() const { return category; }
    void setCategory(GCommandCategory* macros) { category = macros; }
    GCommand* macroAt(int32_t row) const;
    int32_t countRows() const;
    // Opens the in-place title editor on row (asked for by the program).
    void editRow(int32_t row);

    void update(CmObject* subject, int32_t message) override;
    bool updateRows() override;
    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override;
    bool activateCell(const URect& rect, int32_t column, int32_t row, bool byKeyboard) override;

private:
    bool openEditor(const URect& rect, int32_t column, int32_t row, bool byProgram);

    GCommandEditorView* editorView = nullptr;
    GCommandCategory* category = nullptr;
};
