/*
 * Adds selection by key stroke to a table: onKeyDown() asks findRowOfKey() for a row and falls
 * back to the base view when there is none.
 */
#include "appframework/commandeditor/umatrixkeyview.h"

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmcast.h"
#include "gui/commands/gkeycommand.h"

CM_DEFINE_CLASS_RECORD(UMatrixKeyView, UMatrixView, nullptr, 0)

UMatrixKeyView::UMatrixKeyView(const FTypes::Rect& frame, uint32_t style, UMatrixDef* definition, UColumnList* columns)
    : UMatrixView(frame, style, definition, columns, kHeaderHeight)
{
}

int32_t UMatrixKeyView::findRowOfKey(const UKeyCode& key) const
{
    if (!keyCommands)
        return -1;
    const int32_t code = GKeyCommand::normalizedCode(key);
    int32_t row = 0;
    // row counts each node, also one that is no GKeyCommand, so the result stays a table row: a
    // match in the third node gives 2.
    for (const CmLinkedList::Node* node = keyCommands->getHead(); node; node = node->next, row++)
    {
        const GKeyCommand* binding = cmCast<GKeyCommand>(node->element);
        if (binding && binding->getCode() == code)
            return row;
    }
    return -1;
}

bool UMatrixKeyView::onKeyDown(const UKeyCode& key)
{
    const int32_t row = findRowOfKey(key);
    if (row < 0)
        return UMatrixView::onKeyDown(key);
    // The old selection is cleared first, leaving the found row as the selected one.
    deselectAll();
    scrollCellIntoView(0, row);
    selectRow(row);
    return true;
}
