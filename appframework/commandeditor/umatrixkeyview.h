#pragma once
// UMatrixKeyView: a table of key commands, one row per binding of its list
// in list order, in which typing a key selects the first row bound to that
// key. "a" and "A" are the same key (both are normalised before the
// comparison). A key no row is bound to gets the view's default handling.
//
// The list is not owned: the dialog that builds the view sets it, keeps it
// alive and sets the row count to its length.
//
// GUI thread only.

#include <cstdint>

#include "gui/tables/umatrixview.h"

class CmLinkedList;

class UMatrixKeyView : public UMatrixView
{
    CM_DECLARE_CLASS_COMMON(UMatrixKeyView, UMatrixView)
public:
    static constexpr int32_t kHeaderHeight = 16;

    UMatrixKeyView(const FTypes::Rect& frame, uint32_t style, UMatrixDef* definition, UColumnList* columns);
    UMatrixKeyView(const UMatrixKeyView&) = delete;
    UMatrixKeyView& operator=(const UMatrixKeyView&) = delete;
    ~UMatrixKeyView() override = default;

    // A list of GKeyCommand elements, or null.
    void setKeyCommands(CmLinkedList* list) { keyCommands = list; }
    CmLinkedList* getKeyCommands() const { return keyCommands; }

    // The row of the first binding of key, or -1.
    int32_t findRowOfKey(const UKeyCode& key) const;

    bool onKeyDown(const UKeyCode& key) override;

private:
    CmLinkedList* keyCommands = nullptr;
};
