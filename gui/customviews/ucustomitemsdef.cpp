/*
 * Presents a filtered view of the settings' item list as table rows. Nothing is cached here:
 * counting, lookup and drawing walk the list again through the same filter, so a row number holds
 * only until an item is moved, hidden or shown. The table keeps its own row count, which
 * refreshRows brings back in line after such a change.
 */
#include "gui/customviews/ucustomitemsdef.h"

#include "base/containers/lists/cmlinkedlist.h"
#include "gui/customviews/ucustomsettingsitem.h"
#include "gui/customviews/ucustomviewsettings.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/fonts/ufont.h"
#include "gui/tables/umatrixview.h"

namespace
{

// Title placement: centred vertically at the left.
constexpr int32_t kTitleAlignment = 1;

}  // namespace

bool UCustomItemsDef::isListed(const UCustomSettingsItem* item) const
{
    return item && !item->isFixed() && item->isHidden() == listsHidden;
}

int32_t UCustomItemsDef::countRows() const
{
    int32_t count = 0;
    if (settings)
        for (const CmLinkedListNode* node = settings->getItems().getHead(); node; node = node->next)
            if (isListed(static_cast<const UCustomSettingsItem*>(node->element)))
                count++;
    return count;
}

UCustomSettingsItem* UCustomItemsDef::itemAtRow(int32_t row) const
{
    if (!settings || row < 0)
        return nullptr;
    for (const CmLinkedListNode* node = settings->getItems().getHead(); node; node = node->next)
    {
        UCustomSettingsItem* item = static_cast<UCustomSettingsItem*>(node->element);
        // The && makes row count down on listed items only. With items A (hidden), B and C, row 1
        // of the shown list passes over A, drops to 0 at B and returns C.
        if (isListed(item) && row-- == 0)
            return item;
    }
    return nullptr;
}

int32_t UCustomItemsDef::refreshRows(bool redrawAll)
{
    UMatrixView* table = getView();
    if (!table)
        return 0;
    const int32_t rows = countRows();
    if (table->getRowCount() != rows)
        table->setRowCount(rows);
    else if (redrawAll)
        table->redrawRow(-1);
    return 1;
}

void UCustomItemsDef::drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row)
{
    UCustomSettingsItem* item = itemAtRow(row);
    if (!item || column != 0)
        return;
    const UFont saved(device.getFont());
    // An item was found, so settings is not null here. A font that already has a colour other than
    // black keeps it.
    const bool grey = !settings->isItemAvailable(item) && saved.getColor().getRGB24() == 0;
    if (grey)
    {
        UFont font(saved);
        font.setColor(UColor::UColorNamed(kUnavailableColor));
        device.setFont(font);
    }
    URect text(rect);
    text.left += kTextIndent;
    device.drawTextInRect(item->getTitle(), text, kTitleAlignment, 0);
    if (grey)
        device.setFont(saved);
}
