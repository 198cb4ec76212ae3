#pragma once
// UStackView: the table of the undo history dialog. It takes the keyboard
// focus itself (its cell view does not) and moves the history's line
// (GActionStackDef) instead of selecting rows:
//   mouse: a press in the cells tracks the pointer until the buttons are
//   released, the line snapping to the nearer edge of the row under it;
//   keys: End undoes everything, Home redoes everything, the arrows move
//   one row and the page keys ten rows (modifiers ignored).
//
// GUI thread only.

#include <cstdint>

#include "gui/tables/umatrixview.h"

class GActionStackDef;

class UStackView : public UMatrixView
{
    CM_DECLARE_CLASS_COMMON(UStackView, UMatrixView)
public:
    // Rows moved by the page keys.
    static constexpr int32_t kPageRows = 10;

    // Takes over the caller's references, as UMatrixView.
    UStackView(const FTypes::Rect& frame, uint32_t options, GActionStackDef* definition, UColumnList* columns,
               int32_t headerHeight);
    // An empty table on the history of no processor, with the matrix view's
    // one plain column and no header, as the class registry creates it.
    UStackView();
    // A copy would share the cell view: not cloned.
    CmObject* clone() const override { return nullptr; }

    bool onMouseDown(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;

private:
    GActionStackDef* stackDef() const;
    // The position the pointer asks for, in the cell view's coordinates.
    int32_t positionAt(const FTypes::Point& where);
    void trackLine();
};
