/*
 * Turns mouse and key input into positions of the history line. A press in the cells runs
 * trackLine(), which converts the pointer to a position with positionAt() again and again; a key
 * computes its target from the current position. Both end in the GActionStackDef, which clamps the
 * target and does the undoing or redoing, so the code here may ask for positions outside the
 * table.
 */
#include "appframework/actionhistory/ustackview.h"

#include <algorithm>

#include "appframework/actionhistory/gactionstackdef.h"
#include "base/object/cmcast.h"
#include "gui/keys/ukeycode.h"
#include "gui/scroll/uscale.h"
#include "gui/tables/tabletracking.h"
#include "gui/tables/umatrixclient.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS(UStackView, UMatrixView)

UStackView::UStackView(const FTypes::Rect& frame, uint32_t options, GActionStackDef* definition, UColumnList* columns,
                       int32_t headerHeight)
    : UMatrixView(frame, options, definition, columns, headerHeight)
{
    setWantsFocus(true);
    if (UMatrixClient* client = getMatrixClient())
        client->setWantsFocus(false);
}

UStackView::UStackView() : UStackView(FTypes::Rect(0, 0, 0, 0), 0, new GActionStackDef(nullptr), nullptr, 0) {}

GActionStackDef* UStackView::stackDef() const
{
    // Null when the definition is of another class; both input handlers then leave the event to
    // UMatrixView.
    return cmCast<GActionStackDef>(getDefinition());
}

int32_t UStackView::positionAt(const FTypes::Point& where)
{
    UScale* scale = getRowScale();
    const int32_t last = getRowCount() - 1;
    if (!scale || last < 0)
        return -1;
    // The scale answers whether an entry of its own lies further on; the
    // row is found either way.
    int32_t row = 0;
    scale->getRowAt(std::max(0, where.y), row);
    row = std::max(0, std::min(row, last));
    int32_t top = 0;
    int32_t nextTop = 0;
    // The next row's top serves as this row's bottom edge. For a row 3 from 48 to 64, a pointer at
    // 52 is 4 from the top and 12 from the bottom and gives 2; at 56 the distances are equal and
    // it gives 3. Above the table the result is -1, below it the last row.
    scale->getPosition(row, top);
    scale->getPosition(row + 1, nextTop);
    // Nearer the row's top edge: the line goes above the row.
    return where.y - top < nextTop - where.y ? row - 1 : row;
}

void UStackView::trackLine()
{
    UMatrixClient* client = getMatrixClient();
    GActionStackDef* def = stackDef();
    PlatformInputScript::TrackingGuard guard;
    for (;;)
    {
        FTypes::Point mouse;
        client->getMousePosition(mouse);
        // Taken before the scrolling below, which moves the rows under the pointer.
        const int32_t position = positionAt(mouse);
        // The rows around the pointer come into view.
        int32_t row = 0;
        if (getRowScale())
        {
            getRowScale()->getRowAt(std::max(0, mouse.y), row);
            scrollCellIntoView(0, row - 1);
            scrollCellIntoView(0, row + 1);
        }
        def->setPosition(position);
        // Tested after the move, so even a click released at once sets the line. A release seen
        // after pump() ends the loop without another move.
        if (!tabletracking::isButtonDown() || !guard.pass())
            break;
        tabletracking::pump();
        if (!tabletracking::isButtonDown())
            break;
    }
}

bool UStackView::onMouseDown(const FTypes::Point& where)
{
    UMatrixClient* client = getMatrixClient();
    // Only a press on the cells moves the line; the header and the scroll
    // bars keep their own handling.
    if (client && stackDef() && findViewAt(where, true) == client)
    {
        if (getRowCount() <= 0)
            return true;
        trackLine();
    }
    return UMatrixView::onMouseDown(where);
}

bool UStackView::onKeyDown(const UKeyCode& key)
{
    GActionStackDef* def = stackDef();
    if (!def)
        return UMatrixView::onKeyDown(key);
    const int32_t position = def->getPosition();
    int32_t target = 0;
    switch (key.virtualKey)
    {
        case UMatrixClient::kKeyEnd:
            target = getRowCount() - 1;
            break;
        case UMatrixClient::kKeyHome:
            target = -1;
            break;
        case UMatrixClient::kKeyUp:
            target = position - 1;
            break;
        case UMatrixClient::kKeyDown:
            target = position + 1;
            break;
        case UMatrixClient::kKeyPageUp:
            target = position - kPageRows;
            break;
        case UMatrixClient::kKeyPageDown:
            target = position + kPageRows;
            break;
        default:
            return UMatrixView::onKeyDown(key);
    }
    // Targets may lie outside the rows: Page Up at position 3 asks for -7, which setPosition()
    // clamps to -1.
    def->setPositionIfAttached(target);
    return true;
}
