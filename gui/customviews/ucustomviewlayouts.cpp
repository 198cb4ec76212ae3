/*
 * Switches one view between alternative settings and keeps named values pointing at whichever
 * settings are current. At the start a layout is chosen by stored name, default mark or list
 * position, and its settings are built through the skin description. Later a menu entry's index
 * comes back through handleMessage to selectLayout, which swaps the settings. The proxies made by
 * getValue stay registered in the shared value container and are retargeted at a swap, so callers
 * can keep the same value object. Building needs a current UIWizard with a description.
 */
#include "gui/customviews/ucustomviewlayouts.h"

#include <cstring>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/customviews/uextcustomview.h"
#include "gui/customviews/uextcustomviewsettings.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/settings/fcustomsettingsnodes.h"
#include "gui/skin/settings/ucustomlayoutitem.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/values/proxies/uvalueproxy.h"
#include "io/settings/defaults/fdefaultpool.h"

CM_DEFINE_CLASS(UCustomViewLayouts, CmObject)

namespace
{

UTranslatableText kLayoutText = {"Layout"};

constexpr const char* kVisiblePrefix = UExtCustomViewSettings::kVisibleValuePrefix;

UIDescription* currentDescription()
{
    UIWizard* wizard = UIWizard::currentWizard;
    return wizard ? wizard->peekDescription() : nullptr;
}

// The item name after "customview.visible.", or null for any other name.
const char* visibleItemName(const char* valueName)
{
    const size_t length = std::strlen(kVisiblePrefix);
    // For "customview.visible.abc" the result points at "abc" inside the argument, so it lives
    // only as long as that text. The bare prefix gives an empty name, which getValue turns down.
    if (!valueName || std::strncmp(valueName, kVisiblePrefix, length) != 0)
        return nullptr;
    return valueName + length;
}

}  // namespace

UCustomViewLayouts::UCustomViewLayouts(const char* layoutsName)
{
    name = layoutsName;
    layouts.setOwnership(1);
}

UCustomViewLayouts::UCustomViewLayouts(const UCustomViewLayouts& other)
    : CmObject(other), name(other.name), layouts(other.layouts), values(other.values), view(other.view),
      controller(other.controller)
{
    layouts.setOwnership(1);
    // The copy needs a reference of its own, because its destructor releases the controller.
    if (controller)
        controller->retain();
}

UCustomViewLayouts::~UCustomViewLayouts()
{
    view = nullptr;
    if (controller)
        controller->release();
    controller = nullptr;
}

void UCustomViewLayouts::addLayout(UCustomLayoutItem* entry)
{
    if (entry)
        layouts.append(entry);
}

UCustomLayoutItem* UCustomViewLayouts::findLayout(const char* layoutName) const
{
    // A null name is compared as an empty one, and the first of several entries with the same name
    // wins.
    for (const CmLinkedListNode* node = layouts.getHead(); node; node = node->next)
        if (auto* entry = static_cast<UCustomLayoutItem*>(node->element);
            std::strcmp(entry->getNameText(), layoutName ? layoutName : "") == 0)
            return entry;
    return nullptr;
}

void UCustomViewLayouts::setView(UExtCustomView* newView, IController* newController)
{
    view = newView;
    if (newController == controller)
        return;
    // The new controller is retained before the old one is released, so it survives even if the
    // old one held the last other reference to it.
    if (newController)
        newController->retain();
    if (controller)
        controller->release();
    controller = newController;
}

UCustomViewSettings* UCustomViewLayouts::currentSettings() const
{
    return view ? view->getSettings() : nullptr;
}

// Gives null when there is no current wizard or description, so callers must check the result.
UCustomViewSettings* UCustomViewLayouts::buildSettings(const char* layoutName)
{
    UIDescription* description = currentDescription();
    UCustomViewSettings* settings = description ? description->createCustomViewSettings(layoutName) : nullptr;
    if (settings)
        settings->setLayouts(this);
    return settings;
}

UCustomViewSettings* UCustomViewLayouts::createInitialSettings()
{
    const UCustomLayoutItem* chosen = nullptr;
    if (FDefaultPool* pool = FDefaultPool::get())
        if (const char* stored = pool->getString(name.text() ? name.text() : "", kLayoutKey); stored && *stored)
            chosen = findLayout(stored);
    // The default mark counts only when the stored name is absent, empty or no longer matches a
    // layout.
    for (const CmLinkedListNode* node = layouts.getHead(); node && !chosen; node = node->next)
        if (auto* entry = static_cast<UCustomLayoutItem*>(node->element); entry->isDefault())
            chosen = entry;
    if (!chosen && layouts.getHead())
        chosen = static_cast<UCustomLayoutItem*>(layouts.getHead()->element);
    if (!chosen)
        return nullptr;
    UCustomViewSettings* settings = buildSettings(chosen->getNameText());
    // The settings are passed on explicitly because the view need not hold them yet, so
    // currentSettings could not find them.
    if (settings)
        retargetProxies(settings);
    return settings;
}

void UCustomViewLayouts::saveLayoutChoice()
{
    FDefaultPool* pool = FDefaultPool::get();
    if (!pool)
        return;
    const UCustomViewSettings* settings = currentSettings();
    // With no view or settings an empty name is stored, which createInitialSettings treats as no
    // choice.
    const char* current = settings && settings->getName().text() ? settings->getName().text() : "";
    pool->setString(name.text() ? name.text() : "", kLayoutKey, current);
}

UMenu* UCustomViewLayouts::createMenu()
{
    auto* menu = new UMenu(getTranslatedText(kLayoutText), UMenuItem::kNoMnemonics);
    const UCustomViewSettings* settings = currentSettings();
    const char* current = settings && settings->getName().text() ? settings->getName().text() : "";
    int32_t index = 0;
    for (const CmLinkedListNode* node = layouts.getHead(); node; node = node->next, ++index)
    {
        auto* entry = static_cast<UCustomLayoutItem*>(node->element);
        // Three layouts get the ids 0, 1 and 2. handleMessage uses the id as a list position, so
        // the order of the layouts must not change while the menu is in use.
        UCommandMenuItem* item = menu->addCommandItem(entry->getTitle(), index, this, nullptr, UMenuItem::kFixedEnable);
        // The test for an empty current name keeps an unnamed entry from being checked when no
        // layout is current.
        if (item && *current && std::strcmp(entry->getNameText(), current) == 0)
            item->setChecked(true);
    }
    return menu;
}

int32_t UCustomViewLayouts::handleMessage(FMessage* message)
{
    if (!message || !message->isName("MenuSelect"))
        return 0;
    const int64_t index = message->getInt("Tag");
    // The range is checked before the tag is narrowed to 32 bits. With three layouts, -1 or 3
    // selects nothing, yet the message is still answered with 1.
    if (index >= 0 && index < layouts.getCount())
        selectLayout(static_cast<UCustomLayoutItem*>(layouts.at(int32_t(index))));
    return 1;
}

void UCustomViewLayouts::selectLayout(UCustomLayoutItem* entry)
{
    if (!view || !entry)
        return;
    // Keep a hold: the view's controller may be the last to know us.
    CmRef<UCustomViewLayouts> hold = CmRef<UCustomViewLayouts>::retain(this);
    UCustomViewSettings* old = view->getSettings();
    if (old && old->getName() == entry->getName())
        return;
    // The new settings are built first: a layout that builds none leaves
    // the current one shown.
    UCustomViewSettings* fresh = buildSettings(entry->getNameText());
    if (!fresh)
        return;
    if (old)
    {
        // Saved before resetState, so that what is stored is the arrangement as the user left it.
        old->saveSetup();
        old->resetState();
        // The proxies lose their targets before the old settings are released, so none keeps
        // pointing at a value that may go with them.
        retargetProxies(nullptr);
        view->replaceSettings(nullptr);
        old->attachView(nullptr, nullptr, nullptr);
        old->decrementRefCount();
    }
    // No layouter: the view keeps the direction it was made with.
    fresh->attachView(view, nullptr, controller);
    // The view takes over the reference from buildSettings, so it is not released here.
    view->replaceSettings(fresh);
    retargetProxies(fresh);
    // A view that is already attached gets no further onAttached call to do the build, so it is
    // done here in the same order; a detached one is marked to build later.
    if (view->isAttached())
    {
        fresh->loadSetup();
        fresh->rebuild();
    }
    else
        view->setBuildPending();
}

bool UCustomViewLayouts::hasItemNamed(const char* itemName) const
{
    // The skin elements are searched, not built settings, so an item counts even if only a layout
    // that is not shown has it.
    UIDescription* description = currentDescription();
    FTagNode* resources = description ? description->getRoot()->findSection(SkinElement::kResources) : nullptr;
    if (!resources || !itemName)
        return false;
    for (const CmLinkedListNode* node = layouts.getHead(); node; node = node->next)
    {
        auto* entry = static_cast<UCustomLayoutItem*>(node->element);
        FTagNode* element = resources->findSectionChild(entry->getNameText(), SkinElement::kCustomSettings);
        if (!element)
            continue;
        for (int32_t i = 0; i < element->getChildCount(); ++i)
            if (auto* item = dynamic_cast<FCustomItemNode*>(element->getChild(i));
                item && std::strcmp(item->getName(), itemName) == 0)
                return true;
    }
    return false;
}

UValue* UCustomViewLayouts::getValue(const char* valueName)
{
    // A proxy made by an earlier request is found here, so repeated requests share one object.
    if (UValue* value = cmCast<UValue>(values.findValue(valueName)))
        return value;
    const char* itemName = visibleItemName(valueName);
    if (!itemName || !*itemName || !hasItemNamed(itemName))
        return nullptr;
    UValueProxy* proxy = values.addProxyValue(nullptr, 0, valueName);
    if (UCustomViewSettings* settings = currentSettings())
        attachVisibleProxy(proxy, valueName, settings);
    return proxy;
}

void UCustomViewLayouts::attachVisibleProxy(UValueProxy* proxy, const char* valueName, UCustomViewSettings* settings)
{
    const char* itemName = visibleItemName(valueName);
    if (!proxy || !itemName)
        return;
    UValue* target = nullptr;
    if (auto* extended = cmCast<UExtCustomViewSettings>(settings))
        target = extended->getVisibleValue(itemName);
    // Also reached with a null target, for null or plain settings or an item they lack, so the
    // former target is dropped.
    proxy->setTarget(target);
}

void UCustomViewLayouts::retargetProxies(UCustomViewSettings* settings)
{
    // Values that are not proxies are passed over, and a proxy whose name lacks the prefix keeps
    // its target.
    for (int32_t i = 0; i < values.getCount(); ++i)
        if (auto* proxy = cmCast<UValueProxy>(values.getValueAt(i)))
            attachVisibleProxy(proxy, values.getNameAt(i), settings);
}
