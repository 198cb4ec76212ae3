/*
 * Adds toggle commands, floating windows and bound on/off values to the settings. A control that
 * flips an item's visible value reaches update, which posts a message to this object;
 * handleMessage later carries it out through setItemVisible or rebuild. updateValues goes the
 * other way and writes the model's state into the values. Commands arrive as "CanInterpret" and
 * "Interpret" and toggle the same items without a posted message. The view pointers in the items
 * are borrowed, so resetState and the closing of a floating window clear them.
 */
#include "gui/customviews/uextcustomviewsettings.h"

#include <cctype>
#include <cstring>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/customviews/customviewhooks.h"
#include "gui/customviews/ucustomsettingsgroup.h"
#include "gui/customviews/uextcustomsettingsitem.h"
#include "gui/geometry/upoint.h"
#include "gui/language/utranslator.h"
#include "gui/menus/umenuitem.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindow.h"
#include "io/settings/defaults/fdefaultpool.h"

CM_DEFINE_CLASS(UExtCustomViewSettings, UCustomViewSettings)

namespace
{

constexpr int32_t kVisibleValueTag = UExtCustomSettingsItem::kVisibleValueTag;

UWindow* windowOf(UView* view)
{
    return view ? cmCast<UWindow>(view->getWindow()) : nullptr;
}

}  // namespace

UExtCustomViewSettings::UExtCustomViewSettings()
{
    groups.setOwnership(1);
}

UExtCustomViewSettings::UExtCustomViewSettings(const char* name, const char* title) : UCustomViewSettings(name, title)
{
    groups.setOwnership(1);
}

UExtCustomViewSettings::UExtCustomViewSettings(const UExtCustomViewSettings& other)
    : UCustomViewSettings(other), category(other.category), groups(other.groups)
{
    groups.setOwnership(1);
}

UExtCustomViewSettings::~UExtCustomViewSettings()
{
    // Dependents (floating item controllers, an open setup dialog) learn
    // that the settings go while they can still be asked.
    changed(2);
    if (getStyle() & kCommands)
        GCommandManager::instance()->removeHandler(this);
    // A posted "ShowItem" or "SetVariant" still waiting would otherwise be delivered to a
    // destroyed object.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(this);
}

void UExtCustomViewSettings::addGroup(UCustomSettingsGroup* group)
{
    if (group)
        groups.append(group);
}

UCustomSettingsGroup* UExtCustomViewSettings::findGroup(const char* groupName) const
{
    FString wanted;
    wanted = groupName;
    for (const CmLinkedListNode* node = groups.getHead(); node; node = node->next)
        if (auto* group = static_cast<UCustomSettingsGroup*>(node->element); group->getName() == wanted)
            return group;
    return nullptr;
}

UValue* UExtCustomViewSettings::getVisibleValue(const char* itemName)
{
    auto* item = cmCast<UExtCustomSettingsItem>(findItem(itemName));
    if (!item)
        return nullptr;
    UValue* value = item->getVisibleValue();
    // Set on each hand-out, because a copied item brings along a value that still has the
    // controller of the item it was copied from. The tag is what update later recognizes.
    value->setController(this, kVisibleValueTag, false);
    return value;
}

// ----- commands ------------------------------------------------------------------------

bool UExtCustomViewSettings::commandsEnabled() const
{
    return (getStyle() & kCommands) != 0 && !category.isEmpty();
}

bool UExtCustomViewSettings::registerCommands()
{
    if (!commandsEnabled())
        return true;
    GCommandManager* manager = GCommandManager::instance();
    bool anyCommand = false;
    for (const CmLinkedListNode* node = getItems().getHead(); node; node = node->next)
    {
        auto* item = cmCast<UExtCustomSettingsItem>(node->element);
        if (!item || !*item->getCommand())
            continue;
        anyCommand = true;
        const char* text = UTranslator::get().lookup(item->getCommand());
        GCommand* command = manager->findOrCreateCommand(category.text(), item->getCommand(), text);
        const UKeyCode& key = item->getShortcut();
        // No character and no virtual key means the item has no default key; its command still
        // exists and still counts for adding the handler.
        if (!command || (key.character == 0 && key.virtualKey == 0))
            continue;
        // A key the command already has is not added again, so registering the same items twice
        // does not double the binding.
        bool known = false;
        for (int32_t i = 0; i < command->getKeyCodeCount() && !known; ++i)
            known = command->getKeyCode(i).equals(key);
        if (known)
            continue;
        command->addKeyCode(key);
        manager->addKeyCommand(category.text(), item->getCommand(), key);
    }
    if (anyCommand)
        manager->addHandler(this);
    return true;
}

bool UExtCustomViewSettings::getItemKey(UCustomSettingsItem* item, UKeyCode& key)
{
    auto* extItem = cmCast<UExtCustomSettingsItem>(item);
    if (!commandsEnabled() || !extItem || !*extItem->getCommand())
        return false;
    CmLinkedList bindings;
    // The key is read from the command manager and not from the item's default shortcut, so the
    // menu follows the bindings registered there. With several bindings the first one is shown.
    if (!GCommandManager::instance()->collectKeyCommands(category.text(), extItem->getCommand(), bindings))
        return false;
    auto* first = cmCast<GKeyCommand>(bindings.at(0));
    if (!first)
        return false;
    key = first->getKey();
    // The cast matters because toupper is undefined for negative values other than EOF, which a
    // plain char above 127 can have. A key k is shown as K.
    key.character = char(std::toupper(static_cast<unsigned char>(key.character)));
    return true;
}

UExtCustomSettingsItem* UExtCustomViewSettings::findCommandItem(CmObject* object) const
{
    auto* action = cmCast<GAction>(object);
    if (!action || !(action->getCategory() == category))
        return nullptr;
    // Items without a command are passed over, or an action with an empty name could match them.
    // The first match wins.
    for (const CmLinkedListNode* node = getItems().getHead(); node; node = node->next)
        if (auto* item = cmCast<UExtCustomSettingsItem>(node->element);
            item && *item->getCommand() && action->getName().compareCString(item->getCommand(), 0) == 0)
            return item;
    return nullptr;
}

int32_t UExtCustomViewSettings::handleCommandMessage(FMessage* message, bool carryOut)
{
    CmObject* action = message->getObject("Action");
    if (!action)
        return -1;
    UExtCustomSettingsItem* item = findCommandItem(action);
    if (!item)
        return 0;
    // Visible is taken from the bound value, which updateValues sets to 1 only for an item that is
    // not hidden and has a view. Hiding needs no condition; showing needs the item's condition to
    // hold.
    const bool visible = item->getVisibleValue()->getValue() != 0;
    const bool possible = visible || isItemAvailable(item);
    // A query ends here with 1 or 0 and changes nothing. When carried out, the answer is 1 even if
    // the condition refused the change, since the command did belong to an item.
    if (!carryOut)
        return possible ? 1 : 0;
    if (possible)
        setItemVisible(item, !visible);
    return 1;
}

// ----- state ------------------------------------------------------------------------

void UExtCustomViewSettings::resetState()
{
    // The floating windows are closed while the items still know their views; the pointers are
    // cleared only after the base class has emptied the custom view.
    if (auto close = getCustomViewHooks().closeFloatingWindows)
        close(*this);
    UCustomViewSettings::resetState();
    // The views the items knew have just been released.
    for (const CmLinkedList* list : {&getItems(), &getVariants()})
        for (const CmLinkedListNode* node = list->getHead(); node; node = node->next)
            if (auto* item = cmCast<UExtCustomSettingsItem>(node->element))
                item->setView(nullptr);
}

bool UExtCustomViewSettings::loadSetup()
{
    const bool variantRead = UCustomViewSettings::loadSetup();
    // The position is restored even when no variant was read, and the variant alone decides the
    // result. The view has to be attached first, as the window is found through it.
    UWindow* window = windowOf(getView());
    FDefaultPool* pool = FDefaultPool::get();
    if (window && pool && !getName().isEmpty())
        if (auto* point = cmCast<UPoint>(pool->getObject(getName().text(), "WindowPos", "UPoint", 0)))
            window->setPosition(*point);
    return variantRead;
}

void UExtCustomViewSettings::saveSetup()
{
    UCustomViewSettings::saveSetup();
    UWindow* window = windowOf(getView());
    FDefaultPool* pool = FDefaultPool::get();
    if (!window || !pool || getName().isEmpty())
        return;
    CmRef<UPoint> point = CmRef<UPoint>::adopt(new UPoint(0, 0));
    window->getPosition(*point);
    if (pool->setObject(getName().text(), "WindowPos", point.get(), 0))
        static_cast<void>(point.detach());  // the pool holds it now
}

void UExtCustomViewSettings::setItemVisible(UCustomSettingsItem* item, bool visible)
{
    if (auto inPlace = getCustomViewHooks().setItemVisible)
        inPlace(*this, item, visible);
    else
        UCustomViewSettings::setItemVisible(item, visible);
}

void UExtCustomViewSettings::updateValues()
{
    for (const CmLinkedListNode* node = getItems().getHead(); node; node = node->next)
    {
        auto* item = cmCast<UExtCustomSettingsItem>(node->element);
        if (!item)
            continue;
        UValue* value = item->getVisibleValue();
        // An item that is not hidden but has no view reads 0, so a bound control shows what was
        // really built and not just the stored flag.
        value->setValue(!item->isHidden() && item->getView() ? 1 : 0);
        value->setEnabled(!item->isFixed() && isItemAvailable(item));
    }
    int32_t index = 0;
    // With variant 1 current out of three, the values become 0, 1, 0; with -1 they are all 0.
    for (const CmLinkedListNode* node = getVariants().getHead(); node; node = node->next, ++index)
        if (auto* item = cmCast<UExtCustomSettingsItem>(node->element))
            item->getVisibleValue()->setValue(index == getVariant() ? 1 : 0);
}

// ----- controller face -------------------------------------------------------------

UValue* UExtCustomViewSettings::getControllerValue(const char* valueName)
{
    const size_t prefixLength = std::strlen(kVisibleValuePrefix);
    // The prefix alone is not enough: at least one character has to follow as the item name. A
    // name that finds no item falls through to the controller.
    if (valueName && std::strncmp(valueName, kVisibleValuePrefix, prefixLength) == 0 && valueName[prefixLength])
        if (UValue* value = getVisibleValue(valueName + prefixLength))
            return value;
    return UCustomViewSettings::getControllerValue(valueName);
}

bool UExtCustomViewSettings::checkControllerCondition(const char* condition)
{
    // An item or variant name is answered before the controller is asked, so it hides a controller
    // condition of the same name. The hidden flag decides here, so an item without a view can
    // still count as shown.
    if (UCustomSettingsItem* item = findItem(condition))
        return !item->isHidden();
    return UCustomViewSettings::checkControllerCondition(condition);
}

int32_t UExtCustomViewSettings::handleControllerMessage(FMessage* message)
{
    if (message && message->isName("Before Close"))
        if (UView* window = cmCast<UView>(message->getObject("Window")))
            for (const CmLinkedListNode* node = getItems().getHead(); node; node = node->next)
            {
                auto* item = cmCast<UExtCustomSettingsItem>(node->element);
                if (!item || !(item->getStyle() & UCustomSettingsItem::kFloating) || !item->getView() ||
                    item->getView()->getWindow() != window)
                    continue;
                // The view goes with its window, so the pointer must not outlive it. The hidden
                // flag, which the next saved state records, is set directly, without the rebuild
                // that setItemVisible can bring while the window is closing.
                item->setView(nullptr);
                item->setHidden(true);
                updateValues();
                break;
            }
    return UCustomViewSettings::handleControllerMessage(message);
}

// ----- changes and messages --------------------------------------------------------

void UExtCustomViewSettings::update(CmObject* subject, int32_t message)
{
    auto* value = cmCast<UValue>(subject);
    if (!value || value->getTag() != kVisibleValueTag || message != UValue::kChanged)
    {
        UCustomViewSettings::update(subject, message);
        return;
    }
    FMessenger* messenger = FMessenger::getGlobal();
    const bool on = value->getValue() != 0;
    for (const CmLinkedListNode* node = getItems().getHead(); node; node = node->next)
    {
        auto* item = cmCast<UExtCustomSettingsItem>(node->element);
        if (!item || item->getVisibleValue() != value)
            continue;
        // Showing an item whose condition fails is refused here.
        if (messenger && (!on || isItemAvailable(item)))
        {
            // Posted and not done at once: the change can end in a rebuild that removes the item
            // views, among them perhaps the control that is reporting it right now.
            auto* post = new FMessage("ShowItem");
            post->setObject("Item", item, 2);
            messenger->post(this, post);
        }
        return;
    }
    // Turning on the variant that is already current only brings the values back in line. Another
    // one is posted by its index, so the third variant travels as 2.
    int32_t index = 0;
    for (const CmLinkedListNode* node = getVariants().getHead(); node; node = node->next, ++index)
    {
        auto* item = cmCast<UExtCustomSettingsItem>(node->element);
        if (!item || item->getVisibleValue() != value)
            continue;
        if (!on)
            value->setValue(1);  // a variant is replaced, never switched off
        else if (index == getVariant())
            updateValues();
        else if (messenger)
        {
            auto* post = new FMessage("SetVariant");
            post->setInt("Variant", index);
            messenger->post(this, post);
        }
        return;
    }
}

int32_t UExtCustomViewSettings::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("ShowItem"))
    {
        auto* item = cmCast<UExtCustomSettingsItem>(message->getObject("Item"));
        if (!item)
            return -1;
        // The value is read on delivery, not when posted: if it went on and off again in between,
        // both messages see 0 and hide the item.
        setItemVisible(item, item->getVisibleValue()->getValue() != 0);
        return 1;
    }
    if (message->isName("SetVariant"))
    {
        // An index outside the variants becomes -1, and the rebuild then arranges the items, if
        // there are any.
        setVariant(validVariant(message->getInt("Variant")));
        rebuild();
        return 0;
    }
    if (message->isName("MenuSelect"))
    {
        auto* menuItem = cmCast<UMenuItem>(message->getObject("MenuItem"));
        if (!menuItem)
            return 0;
        handleMenuCommand(menuItem);
        return 1;
    }
    if (message->isName("CanInterpret"))
        return handleCommandMessage(message, false);
    if (message->isName("Interpret"))
        return handleCommandMessage(message, true);
    return UCustomViewSettings::handleMessage(message);
}
