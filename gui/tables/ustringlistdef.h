#pragma once
// UStringListDef: the definition of a string list. It draws each row's
// text in the list font (bold for the marked row, translated when the list
// translates), draws the text "~-~" as a separator line, opens the in-place
// editor when the list allows editing, and writes a committed edit back into
// the row it was opened on.
//
// The list owns the definition through its matrix view; the definition
// reaches the list through the view it is installed in.
//
// GUI thread only.

#include <cstdint>

#include "gui/tables/umatrixdef.h"

class UStringList;

class UStringListDef : public UMatrixDef
{
    CM_DECLARE_CLASS(UStringListDef, UMatrixDef)
public:
    UStringListDef() = default;
    UStringListDef(const UStringListDef& other) : UMatrixDef(other), translate(other.translate) {}
    explicit UStringListDef(bool translate) : translate(translate) {}

    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override;
    // Only rows of a list with in-place editing: with double-click editing a
    // single click answers false; a row without text opens nothing.
    bool activateCell(const URect& rect, int32_t column, int32_t row, bool byKeyboard) override;
    const char* getRowText(int32_t row) override;
    // A change of the in-place editor's text value: the text replaces the
    // row the editor was opened on.
    void update(CmObject* subject, int32_t message) override;

    bool isTranslating() const { return translate; }
    // The row the in-place editor was last opened on, -1 for none.
    int32_t getEditedRow() const { return editedRow; }

private:
    UStringList* getList() const;

    bool translate = false;
    int32_t editedRow = -1;
};
