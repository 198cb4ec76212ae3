/*
 * Draws key-command records from a linked list, one per row. Between beginDraw and endDraw a node
 * and its row number advance together through nextRow, so rows drawn in order need no search from
 * the list's start. Any other row falls back to recordAt. The list must not lose nodes during a
 * pass, since the current node is held as a plain pointer.
 */
#include "appframework/commandeditor/pkeywindowdef.h"

#include "gui/commands/commandtext.h"
#include "gui/commands/gkeycommand.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/keys/ukeycode.h"

CM_DEFINE_CLASS(PKeyWindowDef, UMatrixDef)

GKeyCommand* PKeyWindowDef::recordAt(int32_t row) const
{
    if (!records || row < 0 || row >= records->getCount())
        return nullptr;
    return static_cast<GKeyCommand*>(records->at(row));
}

GKeyCommand* PKeyWindowDef::recordForDrawing(int32_t row) const
{
    // Both conditions matter: past the end of the list passNode is null, and recordAt then does
    // the range check.
    if (passNode && passRow == row)
        return static_cast<GKeyCommand*>(passNode->element);
    return recordAt(row);
}

bool PKeyWindowDef::getCellText(int32_t column, int32_t row, FString& out) const
{
    // Clearing first leaves out empty on each failing path.
    out.assignCString("");
    const GKeyCommand* record = recordForDrawing(row);
    if (!record)
        return false;
    switch (column)
    {
        case kKeyColumn:
            record->getKey().toString(out, true);
            return true;
        case kCategoryColumn:
            out.assignCString(commandText(record->getCategory()));
            return true;
        case kCommandColumn:
            out.assignCString(commandText(record->getName()));
            return true;
        default:
            return false;
    }
}

void PKeyWindowDef::drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row)
{
    FString text;
    if (!getCellText(column, row, text) || text.isEmpty())
        return;
    URect place = rect;
    place.left += kTextIndent;
    device.drawTextInRect(text.text(), place, UDrawDevice::kAlignLeft, 0);
}

const char* PKeyWindowDef::getRowText(int32_t row)
{
    const GKeyCommand* record = recordAt(row);
    // The text is kept in a member so that the returned pointer outlives this call; the next call
    // overwrites it.
    rowText.assignCString(record ? commandText(record->getName()) : "");
    return commandText(rowText);
}

void PKeyWindowDef::beginDraw()
{
    passNode = records ? records->getHead() : nullptr;
    passRow = 0;
}

void PKeyWindowDef::nextRow()
{
    if (!passNode)
        return;
    passNode = passNode->next;
    passRow++;
}

void PKeyWindowDef::endDraw()
{
    passNode = nullptr;
    passRow = -1;
}
