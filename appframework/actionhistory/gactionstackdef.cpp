#include "appframework/actionhistory/gactionstackdef.h"

#include <algorithm>

#include "base/text/cmstring.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessor.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/drawing/upen.h"
#include "gui/tables/umatrixview.h"

CM_DEFINE_CLASS(GActionStackDef, UMatrixDef)

GActionStackDef::GActionStackDef(GActionProcessor* processor)
    : processor(processor), undoStack(processor ? &processor->getUndoStack() : nullptr),
      redoStack(processor ? &processor->getRedoStack() : nullptr)
{
    position = redoCount() - 1;
}

int32_t GActionStackDef::undoCount() const
{
    return undoStack ? undoStack->getCount() : 0;
}

int32_t GActionStackDef::redoCount() const
{
    return redoStack ? redoStack->getCount() : 0;
}

int32_t GActionStackDef::getRowCount() const
{
    return undoCount() + redoCount();
}

GAction* GActionStackDef::actionAt(int32_t row) const
{
    const int32_t redo = redoCount();
    if (row < 0 || row >= getRowCount())
        return nullptr;
    // The redo stack's top (index 0) is the row just above the undo stack.
    if (row < redo)
        return static_cast<GAction*>(redoStack->at(redo - 1 - row));
    return static_cast<GAction*>(undoStack->at(row - redo));
}

void GActionStackDef::setPosition(int32_t row)
{
    const int32_t rows = getRowCount();
    row = std::max(-1, std::min(row, rows - 1));
    if (row == position || !processor)
        return;
    const int32_t old = position;
    int32_t steps = old - row;
    // Each step moves one action between the stacks; a step the processor
    // refuses (it is busy) leaves the stacks as they are, and the line
    // stays where the stacks are.
    while (steps < 0)
    {
        const int32_t before = undoCount();
        processor->undo();
        if (undoCount() == before)
            break;
        steps++;
    }
    while (steps > 0)
    {
        const int32_t before = redoCount();
        processor->redo();
        if (redoCount() == before)
            break;
        steps--;
    }
    position = redoCount() - 1;
    redrawBetween(old, position);
}

void GActionStackDef::setPositionIfAttached(int32_t row)
{
    UMatrixView* table = getView();
    if (table && table->isAttached())
        setPosition(row);
}

void GActionStackDef::redrawBetween(int32_t from, int32_t to)
{
    UMatrixView* table = getView();
    if (!table || from == to)
        return;
    // One row beyond each end: the line lies on the edge between two rows.
    for (int32_t row = std::min(from, to) - 1; row <= std::max(from, to) + 1; row++)
        table->redrawRow(row);
}

void GActionStackDef::drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row)
{
    if (column != kTitleColumn && column != kDescriptionColumn)
        return;
    GAction* action = actionAt(row);
    if (!action)
        return;
    device.setBrushNamedColor(row <= position ? kUndoneColor : kDoneColor);
    device.fillRect(rect);
    if (column == kTitleColumn)
        device.drawTextInRect(commandText(action->getTitle()), rect, UDrawDevice::kAlignLeft, 0);
    else
    {
        CmString description;
        if (action->getDescription(description))
            device.drawTextInRect(description.text() ? description.text() : "", rect, UDrawDevice::kAlignLeft, 0);
    }
    // The undone part's last row draws the line along its bottom edge, the
    // done part's first row along its top edge: one line between the two.
    int32_t y = 0;
    if (row == position)
        y = rect.bottom;
    else if (row == position + 1)
        y = rect.top;
    else
        return;
    UPen pen(kLineColor);
    pen.setWidth(kLineWidth);
    device.setPen(pen);
    device.moveTo(UPoint(rect.left, y));
    device.lineTo(UPoint(rect.right, y));
}
