/*
 * Draws and handles the cells straight from the controller's edited list, looked up again on each
 * call, so a repaint shows the current order, titles and visibility. Clicks and selections go back
 * to the controller, which makes the change.
 */
#include "gui/tables/ucolumnsdef.h"

#include "gui/drawing/udrawdevice.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/tabletracking.h"
#include "gui/tables/ucolumn.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/ucolumnscontroller.h"

CM_DEFINE_CLASS_RECORD(UColumnsDef, UMatrixDef, nullptr, 0)

namespace
{

// The scheme's text-field frame around the visibility box.
constexpr int32_t kBoxFrameKind = 7;
// Title text placement: centred vertically at the left.
constexpr int32_t kTitleAlignment = 1;

}  // namespace

void UColumnsDef::drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row)
{
    UColumnList* list = owner ? owner->getEdited() : nullptr;
    UColumn* entry = list ? list->getColumn(row) : nullptr;
    if (!entry)
        return;
    if (column == 0)
    {
        // A cell from 0 to 20 gives (20 - 13) / 2 = 3, so the box spans 3 to 16.
        const int32_t left = rect.left + ((rect.right - rect.left) - kBoxSize) / 2;
        const int32_t top = rect.top + ((rect.bottom - rect.top) - kBoxSize) / 2;
        URect box(left, top, left + kBoxSize, top + kBoxSize);
        UScheme* scheme = getScheme();
        if (!scheme)
            return;
        scheme->drawElement(device, box, kBoxFrameKind, nullptr);
        if (entry->isVisible())
        {
            // A box from 3 to 16 leaves a cross from 6 to 13.
            URect cross(box.left + kCrossInset, box.top + kCrossInset, box.right - kCrossInset,
                        box.bottom - kCrossInset);
            // The second colour marks columns that toggleVisibility() refuses to hide.
            UScheme::drawCross(device, cross,
                               scheme->getColor(entry->hasFlag(UColumn::kHideable) ? kHideableColor : kFixedColor));
        }
    }
    else if (column == 1)
    {
        const char* title = entry->getTitle();
        device.drawTextInRect(title ? title : "", rect, kTitleAlignment, 0);
    }
}

bool UColumnsDef::activateCell(const URect&, int32_t column, int32_t row, bool)
{
    UColumnList* list = owner ? owner->getEdited() : nullptr;
    if (!list || row < 0 || row >= list->getCount())
        return false;
    // A single click on the title toggles nothing but still returns true, as does a click on a
    // column that is not hideable.
    if (column == 0 || tabletracking::isDoubleClick())
        owner->toggleVisibility(row);
    return true;
}

bool UColumnsDef::onRowSelected(int32_t row)
{
    if (owner)
        owner->updateButtons(row);
    return true;
}
