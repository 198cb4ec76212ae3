#pragma once
// UWindowManagerDef: one table of the window manager's organizer, either the
// workspaces or the layouts of the current layout list. Columns: "#" (the
// row number; a double click opens the row), "Name" (renamed in place),
// "Locked" (a check box that flips every selected row) and, for workspaces,
// "ID" (a pop-up of "Undefined" and 1 to 9 while layout IDs are in use).
//
// In-place editors report back through update with the value tag row +
// kNameTag (a name) or row + kIdTag (an ID typed as text). Names are kept
// as typed: they are display names only.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "gui/tables/umatrixdef.h"

class UMatrixView;
class UValue;
class UView;
class UWindowLayout;
class UWindowManager;

class UWindowManagerDef : public UMatrixDef
{
    CM_DECLARE_CLASS_COMMON(UWindowManagerDef, UMatrixDef)
public:
    // Column numbers.
    static constexpr int32_t kNumberColumn = 0;
    static constexpr int32_t kNameColumn = 1;
    static constexpr int32_t kLockedColumn = 2;
    static constexpr int32_t kIdColumn = 3;
    // Tags of the in-place editors' values: base + row, below base + kTagRange.
    static constexpr int32_t kNameTag = 1000;
    static constexpr int32_t kIdTag = 23000;
    static constexpr int32_t kTagRange = 1000;
    // Text is moved this far in from the cell's edge.
    static constexpr int32_t kTextIndent = 3;
    // Named colours.
    static constexpr int32_t kDimmedColor = 7;
    static constexpr int32_t kFrameColor = 0;
    static constexpr int32_t kCrossColor = 18;
    static constexpr int32_t kActiveRowColor = 19;
    // Scheme colour of the Locked box, scheme brush of the editors, scheme
    // font of the editors.
    static constexpr int32_t kBoxSchemeColor = 28;
    static constexpr int32_t kEditorSchemeBrush = 28;
    static constexpr int32_t kEditorSchemeFont = 9;

    explicit UWindowManagerDef(bool workspaces) : workspaces(workspaces) {}
    CmObject* clone() const override { return new UWindowManagerDef(*this); }

    // The panel's "keepOpen" value (not owned; the panel outlives its
    // tables).
    void setKeepOpen(UValue* value) { keepOpen = value; }
    bool listsWorkspaces() const { return workspaces; }

    // ----- UMatrixDef ---------------------------------------------------------------
    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override;
    // Below the last row: not handled; every other cell: handled.
    bool activateCell(const URect& rect, int32_t column, int32_t row, bool byKeyboard) override;
    // Return and Enter open the first selected row, Esc closes the panel.
    bool onKey(const UKeyCode& key) override;
    // The workspace or layout name, "" when there is none.
    const char* getRowText(int32_t row) override;
    // Text values of the in-place editors: a name or an ID.
    void update(CmObject* subject, int32_t message) override;

    // ----- own operations -------------------------------------------------------------
    // Activates the workspace or restores the layout; then the panel closes,
    // or with "keepOpen" on comes back to the front.
    void openRow(int32_t row);
    // A text editor over the cell holding the name, or the ID ("" when
    // undefined).
    void editName(const URect& rect, int32_t row);
    void editId(const URect& rect, int32_t row);
    // The ID pop-up of a workspace row at the cell's bottom-left corner.
    void popupId(const URect& rect, int32_t row);
    // Reads an ID typed by the user: the number "%ld" reads, -1 when none.
    static int32_t parseId(const char* text);
    // The rows selected in the table, in ascending order.
    static std::vector<int32_t> selectedRows(UMatrixView* table);

private:
    // The row's workspace or layout; null for a row outside the list.
    UWindowLayout* layoutAt(UWindowManager& manager, int32_t row) const;
    // Null for a row outside the list.
    const char* nameAt(UWindowManager& manager, int32_t row) const;
    void editText(const URect& rect, const char* text, int32_t tag);
    // The panel window holding the table, or null.
    UView* panelWindow() const;

    UValue* keepOpen = nullptr;
    bool workspaces;
};
