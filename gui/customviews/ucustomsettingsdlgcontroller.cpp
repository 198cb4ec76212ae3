/*
 * Runs the setup dialog in which items of a custom view are shown, hidden and reordered. Two
 * tables list the same settings, one for each state of the hidden bit. Button presses arrive in
 * update, which passes them to showOrHide or move; these turn selected rows into items, change the
 * settings and end with a rebuild. Notifications from the settings come back through update as
 * well and refresh both tables. The settings are borrowed and must outlive the controller.
 */
#include "gui/customviews/ucustomsettingsdlgcontroller.h"

#include "base/containers/cmbitset.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/finitializer.h"
#include "base/object/cmcast.h"
#include "gui/customviews/customviewhooks.h"
#include "gui/customviews/ucustomitemsdef.h"
#include "gui/customviews/ucustomsettingsitem.h"
#include "gui/customviews/ucustomviewsettings.h"
#include "gui/presets/upresetcontroller.h"
#include "gui/presets/upresetlistvalue.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tables/umatrixview.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"
#include "io/settings/presets/fpresetpool.h"

namespace
{

constexpr uint32_t kTableOptions = 0x40012;
constexpr int32_t kScrollBarSize = 16;

FInitializer setupDialogInstall(&UCustomSettingsDlgController::installSetupCommand, "UCustomSettingsDlgController",
                                nullptr);

}  // namespace

UCustomSettingsDlgController::UCustomSettingsDlgController(const char* name, UCustomViewSettings* edited)
    : UDialogController(name), settings(edited)
{
    values.addBoolValue(this, kShowItems, "showItems");
    values.addBoolValue(this, kHideItems, "hideItems");
    values.addBoolValue(this, kMoveUp, "moveUp");
    values.addBoolValue(this, kMoveDown, "moveDown");
    if (settings)
        settings->addDependent(this);
}

UCustomSettingsDlgController::~UCustomSettingsDlgController()
{
    // Dropped explicitly, while the settings link and the values still stand; as a member it would
    // otherwise go only after this body.
    presetController = nullptr;
    if (settings)
        settings->removeDependent(this);
    values.removeAll();
}

bool UCustomSettingsDlgController::installSetupCommand()
{
    CustomViewHooks hooks = getCustomViewHooks();
    // A setup dialog that is already installed stays in place, and the result is true either way.
    if (!hooks.runSetupDialog)
    {
        hooks.runSetupDialog = &UCustomSettingsDlgController::runSetup;
        setCustomViewHooks(hooks);
    }
    return true;
}

void UCustomSettingsDlgController::runSetup(UCustomViewSettings& settings)
{
    UCustomSettingsDlgController controller(kTemplateName, &settings);
    controller.run(kWindowStyle, kTitle);
}

IController* UCustomSettingsDlgController::getSubController(const char* name)
{
    if (!CmObject::isSameName("Preset", name))
        return nullptr;
    if (presetController)
        return presetController.get();
    // The settings' name is the key of the preset list, so nameless settings get no preset
    // controller.
    if (!settings || !settings->getName().text() || !*settings->getName().text())
        return nullptr;
    FPresetList* list = FPresetPool::instance().getPresetList(settings->getName().text(), 0, nullptr);
    if (!list)
        return nullptr;
    // The preset controller takes over the value's creation reference.
    UPresetListValue* value = new UPresetListValue(settings, list, static_cast<IPresetStorage*>(settings));
    presetController = CmRef<UPresetController>::adopt(new UPresetController(value));
    return presetController.get();
}

UView* UCustomSettingsDlgController::createView(FViewNode* node, UIDescription*)
{
    if (!node)
        return nullptr;
    const bool shown = CmObject::isSameName("visibleItems", node->getName());
    if (!shown && !CmObject::isSameName("hiddenItems", node->getName()))
        return nullptr;
    UCustomItemsDef* definition = new UCustomItemsDef(settings, !shown);
    (shown ? shownList : hiddenList) = definition;
    UMatrixView* table = new UMatrixView(node->getRect(), kTableOptions, definition, nullptr, kScrollBarSize);
    // Has to follow the table's construction: without a table refreshRows returns 0 and sets no
    // row count.
    definition->refreshRows(false);
    return table;
}

void UCustomSettingsDlgController::showOrHide(bool show)
{
    if (!shownList || !hiddenList || !settings)
        return;
    UCustomItemsDef* source = show ? hiddenList : shownList;
    UMatrixView* table = source->getView();
    if (!table)
        return;
    // Items are collected before any bit is flipped, because itemAtRow filters by that bit. With
    // hidden rows A, B, C and rows 0 and 1 selected, flipping A at once would make row 1 mean C
    // instead of B.
    CmLinkedList collected;
    collected.setOwnership(0);
    for (int32_t row = 0; row < table->getRowCount(); row++)
        if (table->isRowSelected(row))
            if (UCustomSettingsItem* item = source->itemAtRow(row); item && !item->isFixed())
                collected.append(item);
    if (!collected.getHead())
        return;
    for (const CmLinkedListNode* node = collected.getHead(); node; node = node->next)
    {
        UCustomSettingsItem* item = static_cast<UCustomSettingsItem*>(node->element);
        item->setHidden(!item->isHidden());
    }
    // The selection goes by row number, and after the flips those numbers stand for other items.
    table->deselectAll();
    // Each flip takes an item out of one list and into the other, so both row counts change and no
    // forced redraw is needed.
    hiddenList->refreshRows(false);
    shownList->refreshRows(false);
    settings->setVariant(-1);
    settings->rebuild();
}

void UCustomSettingsDlgController::move(bool up)
{
    UMatrixView* table = shownList ? shownList->getView() : nullptr;
    if (!table || !settings)
        return;
    const CmBitSet& selection = table->getSelection();
    const int32_t first = selection.findFirstSet();
    const int32_t last = selection.findLastSet();
    if (first < 0 || first >= table->getRowCount())
        return;
    // The anchor is the row next to the selected range. With rows 2 and 4 selected, up puts both
    // before row 1 and they become rows 1 and 2; down puts both after row 5. At either end of the
    // list itemAtRow gives null and nothing moves, even if other selected rows had space.
    UCustomSettingsItem* anchor = shownList->itemAtRow(up ? first - 1 : last + 1);
    if (!anchor)
        return;
    // Row order on both sides: moving after the anchor keeps the order of
    // the collected items, so the block keeps its order either way.
    CmLinkedList collected;
    collected.setOwnership(0);
    for (int32_t row = first; row <= last && row < table->getRowCount(); row++)
        if (table->isRowSelected(row))
            if (UCustomSettingsItem* item = shownList->itemAtRow(row); item && !item->isFixed())
                collected.append(item);
    if (up)
        settings->moveItemsBefore(anchor, collected);
    else
        settings->moveItemsAfter(anchor, collected);
    UWindow* window = cmCast<UWindow>(table->getWindow());
    // The earlier state is put back below, so a deferral begun by a caller stays in force.
    const bool wasDeferred = window && window->isDrawingDeferred();
    if (window)
        window->setDeferDrawing(true);
    table->deselectAll();
    // Rows are looked up afresh in the new order, so the selection follows the moved items and a
    // repeated press moves the same ones again.
    for (int32_t row = 0; row < table->getRowCount(); row++)
        if (collected.contains(shownList->itemAtRow(row)))
            table->selectRow(row);
    if (window)
        window->setDeferDrawing(wasDeferred);
    table->redrawRow(-1);
    settings->setVariant(-1);
    settings->rebuild();
}

void UCustomSettingsDlgController::update(CmObject* subject, int32_t message)
{
    if (settings && subject == settings)
    {
        // A full redraw is requested because a reorder changes the rows' contents but not their
        // count.
        if (hiddenList)
            hiddenList->refreshRows(true);
        if (shownList)
            shownList->refreshRows(true);
        return;
    }
    UValue* value = cmCast<UValue>(subject);
    // The dialog's OK button (or Return on it) reaches the controller through
    // the dialog window with tag 1: its press closes the dialog.
    if (value && value->getTag() == kCloseTag && values.indexOf(value) < 0)
    {
        if (value->getValue() > 0)
            closeDialog();
        return;
    }
    if (!value || values.indexOf(value) < 0)
    {
        UDialogController::update(subject, message);
        return;
    }
    // A button announces its press and its release: act on the press.
    if (value->getValue() == 0)
        return;
    switch (value->getTag())
    {
        case kShowItems:
        case kHideItems:
            showOrHide(value->getTag() == kShowItems);
            break;
        case kMoveUp:
        case kMoveDown:
            move(value->getTag() == kMoveUp);
            break;
        default:
            break;
    }
}
