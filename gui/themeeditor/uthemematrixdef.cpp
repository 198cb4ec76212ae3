/*
 * Draws a theme's items as table rows, with one further row for adding, and turns clicks into
 * edits of the theme. activateCell passes a click to onCellClick, which opens a colour selector, a
 * rename prompt or an add prompt depending on column and row. While the selector runs, its colour
 * changes come back through update, and editedItem marks the item they apply to.
 */
#include "gui/themeeditor/uthemematrixdef.h"

#include <string>

#include "base/text/ulanguageinfo.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/colors/ucolorselector.h"
#include "gui/dialogs/ucommondialog.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/umatrixview.h"
#include "gui/themes/ucolortheme.h"
#include "gui/themes/ucolorthememanager.h"
#include "gui/values/texts/ustringlistvalue.h"

CM_DEFINE_CLASS(UThemeMatrixDef, UMatrixDef)

namespace
{

UTranslatableText kAddItem = {"Add Item"};
UTranslatableText kRenameItem = {"Rename Item"};
UTranslatableText kName = {"Name:"};

constexpr const char* kSchemePrefix = "scheme.";

}  // namespace

void UThemeMatrixDef::drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row)
{
    // A row past the last item yields null and becomes the add row: with five items, rows 0 to 4
    // show items and row 5 adds one.
    UColorThemeItem* item = theme ? theme->getItem(row) : nullptr;
    if (item)
    {
        if (column == kSwatchColumn)
        {
            UColor color;
            item->getColor(color);
            device.setBrush(UBrush::UBrushFromColor(color));
            device.fillRect(rect);
        }
        else if (column == kNameColumn)
            device.drawTextInRect(item->getName(), rect, UDrawDevice::kAlignLeft, kTextInset);
        return;
    }
    if (column != kNameColumn)
        return;
    UScheme* scheme = getScheme();
    if (UFont* schemeFont = scheme ? scheme->getFont(kAddRowFont) : nullptr)
    {
        // A copy is coloured, so the scheme's own font keeps its colour.
        UFont font(*schemeFont);
        font.setColor(UColor::UColorNamed(kAddRowColor));
        device.setFont(font);
    }
    const std::string text = std::string("<") + getTranslatedText(kAddItem) + "...>";
    device.drawTextInRect(text.c_str(), rect, UDrawDevice::kAlignLeft, kTextInset);
}

bool UThemeMatrixDef::activateCell(const URect&, int32_t column, int32_t row, bool)
{
    if (row < 0)
        return false;
    return onCellClick(column, row);
}

bool UThemeMatrixDef::onCellClick(int32_t column, int32_t row)
{
    if (!theme)
        return true;
    UColorThemeItem* item = theme->getItem(row);
    if (item && column == kSwatchColumn)
        editColor(item);
    else if (item && column == kNameColumn)
        renameItem(item, row);
    else if (!item && column == kNameColumn)
        addItem();
    // Clicks that do nothing, such as one on the add row's swatch column, still count as handled.
    return true;
}

void UThemeMatrixDef::editColor(UColorThemeItem* item)
{
    // This is set before the selector can report a change, since without it update hands the
    // change to the base class. It is cleared afterwards because UColorThemeView skips its repaint
    // for this item while it is set.
    editedItem = item;
    UColor color;
    item->getColor(color);
    CmRef<UColorSelector> selector = CmRef<UColorSelector>::adopt(new UColorSelector(color, false));
    selector->addDependent(this);
    selector->run();
    selector->removeDependent(this);
    editedItem = nullptr;
}

void UThemeMatrixDef::renameItem(UColorThemeItem* item, int32_t row)
{
    FTypes::String text;
    if (!UCommonDialog::runInputDialog(getTranslatedText(kRenameItem), getTranslatedText(kName), item->getName(), text,
                                       false))
        return;
    const char* name = text.text() ? text.text() : "";
    if (name[0])
    {
        // A name another item has already is refused: item names stay
        // unique, or the second item could no longer be found by name.
        if (theme->renameItem(item, name))
            if (UMatrixView* view = getView())
                view->redrawRow(row);
        return;
    }
    // A confirmed empty name removes the item, whereas a cancelled dialog has already returned
    // above and leaves it alone.
    theme->removeItem(item);
    setRowCount();
}

void UThemeMatrixDef::addItem()
{
    CmRef<UStringListValue> choices = CmRef<UStringListValue>::adopt(new UStringListValue);
    for (int32_t i = 0; i < UScheme::kColorCount; ++i)
        if (const char* name = UScheme::colorName(i))
            choices->addString((std::string(kSchemePrefix) + name).c_str());
    FTypes::String text;
    if (!UCommonDialog::runComboDialog(getTranslatedText(kAddItem), getTranslatedText(kName), "", text, choices.get()))
        return;
    if (!text.text() || !text.text()[0])
        return;
    theme->findItem(text.text(), true);
    // The count is read from the theme again, so it fits whether or not the call above added an
    // item.
    setRowCount();
}

void UThemeMatrixDef::setRowCount()
{
    // A theme is required here; the callers are reached through onCellClick, which has checked for
    // one.
    if (UMatrixView* view = getView())
        view->setRowCount(theme->getItemCount() + 1);
}

void UThemeMatrixDef::update(CmObject* subject, int32_t message)
{
    UColorSelector* selector = cmCast<UColorSelector>(subject);
    if (!selector || !editedItem)
    {
        UMatrixDef::update(subject, message);
        return;
    }
    UColor current;
    editedItem->getColor(current);
    // An unchanged colour stops here, so no change notice goes out for it.
    if (!selector->getColor().notEquals(current))
        return;
    // The colour is stored before the notice, so listeners that read the item see the new one.
    editedItem->setColor(selector->getColor());
    UColorThemeManager::instance().notifyThemeChanged(theme, editedItem);
    if (UMatrixView* view = getView())
        view->redrawRow(view->getSelectionAnchor());
}
