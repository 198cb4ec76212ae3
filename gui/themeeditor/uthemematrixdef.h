#pragma once
// UThemeMatrixDef: the table definition behind the colour theme editor.
// Rows 0 .. n-1 are the theme's items in order, row n is the "add" row;
// column 0 shows the item's colour as a swatch, column 1 its name.
//
// A click on a swatch runs the toolkit's colour selector dialog on the
// item's colour; every colour picked or applied while it runs reaches the
// item at once and is announced through the theme manager, so the scheme and
// the theme bitmaps follow live. A click on a name renames the item, or
// deletes it when the new name is empty. A click on the add row offers the
// scheme's colour names as "scheme." items.
//
// The theme is held by a plain pointer: the editor panel that owns the
// table closes before another theme is selected, so the table never
// outlives its theme. GUI thread only.

#include <cstdint>

#include "gui/tables/umatrixdef.h"

class UColorTheme;
class UColorThemeItem;

class UThemeMatrixDef : public UMatrixDef
{
    CM_DECLARE_CLASS(UThemeMatrixDef, UMatrixDef)
public:
    static constexpr int32_t kSwatchColumn = 0;
    static constexpr int32_t kNameColumn = 1;
    // The scheme font and named colour of the add row's text.
    static constexpr int32_t kAddRowFont = 9;
    static constexpr int32_t kAddRowColor = 7;
    static constexpr int32_t kTextInset = 2;

    explicit UThemeMatrixDef(UColorTheme* theme = nullptr) : theme(theme) {}
    UThemeMatrixDef(const UThemeMatrixDef& other) : UMatrixDef(other), theme(other.theme) {}

    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override;
    // A click (or Return on the focus cell) on a cell: see onCellClick.
    bool activateCell(const URect& rect, int32_t column, int32_t row, bool byKeyboard) override;
    // Edits the colour, renames or removes the item, or adds one, by the
    // cell; runs the dialog modally. True.
    bool onCellClick(int32_t column, int32_t row);
    // The colour selector's changes while it edits an item; everything else
    // goes to the base.
    void update(CmObject* subject, int32_t message) override;

    UColorTheme* getTheme() const { return theme; }
    // The item the colour selector edits now, or null.
    UColorThemeItem* getEditedItem() const { return editedItem; }

private:
    void editColor(UColorThemeItem* item);
    void renameItem(UColorThemeItem* item, int32_t row);
    void addItem();
    void setRowCount();

    UColorTheme* theme = nullptr;
    UColorThemeItem* editedItem = nullptr;
};
