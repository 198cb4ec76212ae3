// The "Customize View" menu of custom view settings and its commands.

#include <algorithm>

#include "base/attributes/fattributes.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/customviews/customviewhooks.h"
#include "gui/customviews/ucustomsettingsitem.h"
#include "gui/customviews/ucustomviewsettings.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/views/uview.h"
#include "io/settings/presets/fpresetlist.h"
#include "io/settings/presets/fpresetpool.h"

namespace
{

UTranslatableText kCustomizeViewText = {"Customize View"};
UTranslatableText kShowAllText = {"Show All"};
UTranslatableText kDefaultText = {"Default"};
UTranslatableText kSetupText = {"Setup..."};

// Entries of the menu are fixed in their enabled state when built: the
// settings are not asked again when the menu is shown.
constexpr uint32_t kEntryFlags = UMenuItem::kFixedEnable;

void addSeparator(UMenu& menu)
{
    // Tag 0 stays clear of the item commands, which createMenu counts from 1.
    menu.addCommandItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
}

UIDescription* currentDescription()
{
    UIWizard* wizard = UIWizard::currentWizard;
    return wizard ? wizard->peekDescription() : nullptr;
}

}  // namespace

// The pointer refers to the pool's own list. Settings without a name have none.
FPresetList* UCustomViewSettings::findPresetList() const
{
    if (name.isEmpty())
        return nullptr;
    // Looked up without being made: building a menu must not add lists.
    for (const CmLinkedListNode* node = FPresetPool::instance().getLists().getHead(); node; node = node->next)
        if (auto* list = static_cast<FPresetList*>(node->element); list->getListName() == name)
            return list;
    return nullptr;
}

// The tags given out here are decoded by handleMenuCommand, so the command ranges of both must
// agree. The caller receives the menu's first reference; popupMenu adopts it.
UMenu* UCustomViewSettings::createMenu()
{
    auto* menu = new UMenu(getTranslatedText(kCustomizeViewText), UMenuItem::kNoMnemonics);

    int32_t counter = 0;
    bool allShown = true;
    for (const CmLinkedListNode* node = items.getHead(); node && counter < kLastItemCommand; node = node->next)
    {
        auto* item = static_cast<UCustomSettingsItem*>(node->element);
        // Counted before fixed items are skipped, so that the tag stays the item's position: of
        // three items with the second one fixed, the entries get 1 and 3.
        ++counter;
        if (item->isFixed())
            continue;
        UCommandMenuItem* entry = menu->addCommandItem(item->getTitle(), counter, this, nullptr, kEntryFlags);
        UKeyCode key;
        if (getItemKey(item, key))
            entry->setKeyCode(key);
        // While a variant is chosen no item is checked, and allShown becomes false, which keeps
        // "Show All" enabled as a way out of the variant.
        if (variant == -1 && !item->isHidden())
            entry->setChecked(true);
        else
            allShown = false;
        entry->setEnabled(isItemAvailable(item));
    }
    if (counter > 0)
    {
        addSeparator(*menu);
        menu->addCommandItem(getTranslatedText(kShowAllText), kShowAllCommand, this, nullptr, kEntryFlags)
            ->setEnabled(!allShown);
        menu->addCommandItem(getTranslatedText(kDefaultText), kDefaultCommand, this, nullptr, kEntryFlags);
    }

    if (!variants.isEmpty())
    {
        if (menu->countItems() > 0)
            addSeparator(*menu);
        // Counts from 0 like the variant member, so the chosen variant gets the check mark.
        // Variants past kLastVariantCommand get no entry.
        int32_t index = 0;
        for (const CmLinkedListNode* node = variants.getHead();
             node && kFirstVariantCommand + index <= kLastVariantCommand; node = node->next, ++index)
        {
            auto* entry = static_cast<UCustomSettingsItem*>(node->element);
            menu->addCommandItem(entry->getTitle(), kFirstVariantCommand + index, this, nullptr, kEntryFlags)
                ->setChecked(index == variant);
        }
    }

    if (FPresetList* presets = findPresetList(); presets && presets->getCount() > 0)
    {
        addSeparator(*menu);
        // The cap keeps the tags inside the range that handleMenuCommand accepts for presets.
        const int32_t shown = std::min(presets->getCount(), kMaxMenuPresets);
        for (int32_t i = 0; i < shown; ++i)
            menu->addCommandItem(presets->getName(i), kFirstPresetCommand + i, this, nullptr, kEntryFlags);
    }

    UIDescription* description = currentDescription();
    // The entry needs both a registered dialog function and the dialog's template in the current
    // skin.
    if (getCustomViewHooks().runSetupDialog && description && description->findTemplate("CustomViewSetup"))
    {
        addSeparator(*menu);
        menu->addCommandItem(getTranslatedText(kSetupText), kSetupCommand, this, nullptr, kEntryFlags);
    }
    return menu;
}

void UCustomViewSettings::handleMenuCommand(UMenuItem* menuItem)
{
    if (!menuItem)
        return;
    const int32_t id = menuItem->getTag();
    if (id >= kFirstItemCommand && id <= kLastItemCommand)
    {
        // Changing a single item ends the chosen variant; the item is then shown if it was hidden
        // and hidden if it was shown.
        variant = -1;
        if (UCustomSettingsItem* item = itemAt(id - kFirstItemCommand))
            setItemVisible(item, item->isHidden());
    }
    else if (id == kShowAllCommand)
    {
        variant = -1;
        // The bits are set directly and followed by one rebuild, instead of placing the items one
        // after another.
        for (const CmLinkedListNode* node = items.getHead(); node; node = node->next)
            static_cast<UCustomSettingsItem*>(node->element)->setHidden(false);
        rebuild();
    }
    else if (id >= kFirstVariantCommand && id <= kLastVariantCommand)
    {
        // An index without a variant keeps the current choice; the view is rebuilt either way.
        if (variantAt(id - kFirstVariantCommand))
            variant = int16_t(id - kFirstVariantCommand);
        rebuild();
    }
    else if (id == kDefaultCommand)
        restoreDefault();
    else if (id >= kFirstPresetCommand && id < kFirstPresetCommand + kMaxMenuPresets)
    {
        // Looked up again, as the pool may have changed since the menu was built. A missing list
        // or preset does nothing.
        if (FPresetList* presets = findPresetList())
            if (CmObject* data = presets->getObject(id - kFirstPresetCommand))
                applyPresetData(this, data);
    }
    else if (id == kSetupCommand)
    {
        if (auto runSetup = getCustomViewHooks().runSetupDialog)
            runSetup(*this);
    }
}

void UCustomViewSettings::restoreDefault()
{
    // The skin's own arrangement, from a fresh object built from the element.
    UIDescription* description = currentDescription();
    if (!description)
        return;
    // The second settings object serves only to write out its item states, which are then applied
    // here the way a preset is. This object itself stays, so pointers to it remain valid.
    CmRef<UCustomViewSettings> fresh =
        CmRef<UCustomViewSettings>::adopt(description->createCustomViewSettings(name.text()));
    if (!fresh)
        return;
    CmRef<FAttributes> states = CmRef<FAttributes>::adopt(new FAttributes);
    fresh->writeItemStates(*states);
    applyPresetData(this, states.get());
}

bool UCustomViewSettings::popupMenu(const FTypes::Point& where)
{
    if (!view || !getController())
        return false;
    // A chosen command can rebuild the view's content, so this reference keeps the view alive
    // until the menu is done.
    CmRef<UView> holdView = CmRef<UView>::retain(view);
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(createMenu());
    int32_t tag = 0;
    // Points at an entry of the menu, which is held until the command has run. The method answers
    // true once the menu was shown, even if nothing was chosen.
    UMenuItem* chosen = nullptr;
    menu->popup(where, -1, &tag, UMenu::kNoTagToReveal, &chosen);
    if (chosen)
        handleMenuCommand(chosen);
    return true;
}
