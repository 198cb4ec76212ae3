/*
 * Holds an ordered list of items, some of them menus themselves, and keeps a native menu in step
 * with it while realized. Inserting or removing an item updates the list and, if the native object
 * exists, the native side as well, with positions computed from each item's realized flag.
 * Searches and counts recurse through sub-menus, and popup() ties these together: it realizes the
 * menu if needed, lets the platform track it and reports or dispatches the choice. The interface
 * methods at the end wrap the same operations for callers that hold only FUnknown objects.
 */
#include "gui/menus/umenu.h"

#include <atomic>
#include <bitset>
#include <cctype>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/language/utranslator.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umacplatformmenu.h"
#include "gui/shell/ucontroller.h"

CM_DEFINE_CLASS(UMenu, UMenuItem)

constinit const FUID IMenu::iid(0x12EF0904, 0x61EE43BC, 0x81EFD628, 0x3544BCB1);
constinit const FUID IMenu2::iid(0xCD7AA5E1, 0x8C7D4341, 0xAA35ED30, 0x19171C07);

namespace
{

// Constant initialization means that a hook set during another unit's static start-up is not
// overwritten later. Both may be null: addCommand() then finds nothing, and destruction sends no
// notice.
constinit std::atomic<UMenu::CommandBinder> commandBinder{nullptr};
constinit std::atomic<UMenu::DestroyNotice> destroyNotice{nullptr};

// The text comparison's case mode that ignores case.
constexpr int32_t kIgnoreCase = 2;

char upperLetter(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

UMenu::UMenu(const char* title, uint32_t flags) : UMenuItem(title, flags) {}

UMenu::UMenu(const char* title, const char* const* texts, uint32_t flags) : UMenuItem(title, flags)
{
    // The array must end with a null pointer; a null array gives an empty menu. These items have
    // tag 0 and no target.
    for (; texts && *texts; texts++)
        addCommandItem(*texts, 0);
}

UMenu::UMenu(const UMenu& other) : UMenuItem(other), IMenu(), IMenu2(), UMenuContainer()
{
    // Items are cloned, not shared, since an item can have only one parent. A clone that is no
    // menu item or is refused still belongs to this loop and is released. The native side is not
    // copied.
    for (int32_t i = 0; i < other.items.getCount(); i++)
        if (CmObject* copy = other.items.at(i)->clone())
            if (UMenuItem* item = cmCast<UMenuItem>(copy); !item || !insertItem(item, -1))
                copy->release();
}

UMenu::~UMenu()
{
    // The notice runs first, while the items and the native menu still exist.
    if (DestroyNotice notice = destroyNotice.load())
        notice(this);
    // Must come before the items are released, because it walks them to clear their realized
    // state.
    unrealize();
    while (items.getCount() > 0)
    {
        UMenuItem* item = static_cast<UMenuItem*>(items.at(0));
        items.removeAt(0);
        // Someone else may still hold a reference to the item, so its parent is cleared before
        // this menu disappears.
        item->setParent(nullptr);
        item->release();
    }
}

UMenu::CommandBinder UMenu::setCommandBinder(CommandBinder binder)
{
    // The previous binder is returned so that a caller can put it back.
    return commandBinder.exchange(binder);
}

UMenu::DestroyNotice UMenu::setDestroyNotice(DestroyNotice notice)
{
    return destroyNotice.exchange(notice);
}

int32_t UMenu::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == IMenu::iid)
    {
        // The caller receives a reference of its own. The cast matters because each interface base
        // has its own address within the object, and a void pointer must carry the right one.
        addRef();
        *object = static_cast<IMenu*>(this);
        return kResultOk;
    }
    if (object && iid == IMenu2::iid)
    {
        addRef();
        *object = static_cast<IMenu2*>(this);
        return kResultOk;
    }
    return UMenuItem::queryInterface(iid, object);
}

// ----- the item's operations ------------------------------------------------------

bool UMenu::updateEnabled()
{
    // A modal block answers at once and leaves the state of the items untouched.
    if (hasFlag(kModalDisabled))
        return false;
    if (hasFlag(kFixedEnable))
        return isEnabled();
    for (int32_t i = 0; i < items.getCount(); i++)
    {
        UMenuItem* item = getItem(i);
        if (item->updateEnabled())
            item->setEnabled(true);
        else if (!item->getSubMenu())
            item->setEnabled(false);
    }
    // Outside a bar, a menu is enabled exactly when it has items, even if all of them are
    // disabled. A menu directly in a bar keeps the state it had.
    if (!getParent() || !getParent()->isMenuBar())
        setEnabled(items.getCount() != 0);
    return isEnabled();
}

void UMenu::realize()
{
    if (native)
        return;
    assignMnemonics();
    native = std::make_unique<UMacPlatformMenu>(this);
    int32_t position = 0;
    for (int32_t i = 0; i < items.getCount(); i++)
    {
        UMenuItem* item = getItem(i);
        if (item->isHidden())
            continue;
        // A sub-menu needs its native id before its entry is inserted, so the item is realized
        // first.
        item->realize();
        if (native->insertItem(item, position, nullptr))
        {
            // Marked one by one because updateItem() relies on these flags for positions. With A,
            // hidden B and C, C gets position 1.
            item->setFlag(kRealized, true);
            position++;
        }
    }
}

void UMenu::unrealize()
{
    if (!native)
        return;
    for (int32_t i = 0; i < items.getCount(); i++)
    {
        UMenuItem* item = getItem(i);
        item->unrealize();
        // Stale flags would shift the positions at the next realize().
        item->setFlag(kRealized, false);
    }
    native.reset();
}

// ----- building ---------------------------------------------------------------------

bool UMenu::contains(const UMenuItem* item) const
{
    return items.indexOf(item) >= 0;
}

// On success the menu takes over the caller's reference; on null the caller still owns it. An item
// that already has a parent is refused.
UMenuItem* UMenu::insertItem(UMenuItem* item, int32_t index)
{
    if (!item || item->getParent())
        return nullptr;
    // A menu inside itself would make every walk over the tree endless.
    for (const UMenuItem* level = this; level; level = level->getParentAsMenu())
        if (level == item)
            return nullptr;
    if (UMenu* subMenu = item->getSubMenu())
        subMenu->setFlag(kNoMnemonics, hasFlag(kNoMnemonics));
    const int32_t count = items.getCount();
    // A negative index or one past the end appends: in a menu of 3 items, -1 and 7 both become 3.
    if (!items.insertAt(index < 0 || index > count ? count : index, item))
        return nullptr;
    // The parent has to be set before realizing, since the native side looks up the item's
    // position through it.
    item->setParent(this);
    if (native)
        realizeItem(item, true);
    return item;
}

UCommandMenuItem* UMenu::insertCommandItem(int32_t index, const char* title, int32_t tag, CmObject* target,
                                           UBitmap* icon, uint32_t flags)
{
    if (!title)
        return nullptr;
    UCommandMenuItem* item = new UCommandMenuItem(title, tag, target, icon, flags);
    insertItem(item, index);
    return item;
}

UCommandMenuItem* UMenu::addCommandItem(const char* title, int32_t tag, CmObject* target, UBitmap* icon, uint32_t flags)
{
    return insertCommandItem(-1, title, tag, target, icon, flags);
}

UCommandMenuItem* UMenu::addCommand(const char* category, const char* name, const char* title, int32_t index,
                                    int32_t tag, UBitmap* icon)
{
    CommandBinder binder = commandBinder.load();
    UMenuCommandBinding binding;
    if (!binder || !binder(category, name, title, binding) || !binding.command)
        return nullptr;
    // An item that is not hideable is marked kNeverHidden. A hideable one starts visible with no
    // flags if the command is active, and hidden if not.
    uint32_t flags = kNeverHidden;
    if (binding.hideable)
        flags = binding.active ? 0u : static_cast<uint32_t>(kHidden);
    UCommandMenuItem* item =
        new UCommandMenuItem(title ? title : binding.title.text(), tag, binding.command, icon, flags);
    if (binding.hasKey)
    {
        UKeyCode key = binding.key;
        // Only a to z are changed, so a key of 'n' becomes 'N' while digits and signs stay as they
        // are.
        key.character = upperLetter(key.character);
        item->setKeyCode(key);
    }
    insertItem(item, index);
    return item;
}

bool UMenu::removeItem(UMenuItem* item)
{
    const int32_t index = item ? items.indexOf(item) : -1;
    if (index < 0)
        return false;
    // The native entry is removed while the item is still in the list, because its position is
    // counted there.
    if (item->isRealized())
        realizeItem(item, false);
    items.removeAt(index);
    item->setParent(nullptr);
    // This may destroy the item, so it must not be touched afterwards.
    item->release();
    return true;
}

bool UMenu::removeAllItems()
{
    while (items.getCount() > 0)
        removeItem(getItem(0));
    return true;
}

// ----- lookups -------------------------------------------------------------------------

UMenuItem* UMenu::getItem(int32_t index) const
{
    return index >= 0 && index < items.getCount() ? static_cast<UMenuItem*>(items.at(index)) : nullptr;
}

int32_t UMenu::indexOf(const UMenuItem* item) const
{
    return items.indexOf(item);
}

UMenuItem* UMenu::findItemById(int32_t tag)
{
    // This menu's own items are checked before any sub-menu, so a match here wins over an earlier
    // one deeper down. Separators are skipped because they carry tags too, such as the 0 given by
    // UContextMenu, and would hide a real item with that tag.
    for (int32_t i = 0; i < items.getCount(); i++)
        if (UMenuItem* item = getItem(i); item->getTag() == tag && !item->isSeparator())
            return item;
    for (int32_t i = 0; i < items.getCount(); i++)
        if (UMenu* subMenu = getItem(i)->getSubMenu())
            if (UMenuItem* found = subMenu->findItemById(tag))
                return found;
    return nullptr;
}

UMenuItem* UMenu::findItemByTitle(const char* text) const
{
    // Searches only this level; a null text is compared as an empty title.
    for (int32_t i = 0; i < items.getCount(); i++)
        if (getItem(i)->getTitleString().compareCString(text ? text : "", FTypes::String::getDefaultCaseMode()) == 0)
            return getItem(i);
    return nullptr;
}

UMenuItem* UMenu::findItemByTitleNoCase(const char* text) const
{
    for (int32_t i = 0; i < items.getCount(); i++)
        if (getItem(i)->getTitleString().compareCString(text ? text : "", kIgnoreCase) == 0)
            return getItem(i);
    return nullptr;
}

UMenuItem* UMenu::findItemByNativeCommandId(int32_t id)
{
    for (int32_t i = 0; i < items.getCount(); i++)
    {
        UMenuItem* item = getItem(i);
        // Goes depth first and compares a sub-menu's own id before its contents.
        if (item->getNativeCommandId() == id)
            return item;
        if (UMenu* subMenu = item->getSubMenu())
            if (UMenuItem* found = subMenu->findItemByNativeCommandId(id))
                return found;
    }
    return nullptr;
}

UMenu* UMenu::findMenuByNativeId(int32_t id)
{
    // A menu that is not realized has id 0, so the search is meaningful only for ids of realized
    // menus.
    if (getNativeMenuId() == id)
        return this;
    for (int32_t i = 0; i < items.getCount(); i++)
        if (UMenu* subMenu = getItem(i)->getSubMenu())
            if (UMenu* found = subMenu->findMenuByNativeId(id))
                return found;
    return nullptr;
}

int32_t UMenu::countAllItemsFlat() const
{
    int32_t count = 0;
    for (int32_t i = 0; i < items.getCount(); i++)
    {
        UMenuItem* item = getItem(i);
        // A sub-menu adds its leaves but not itself; separators and hidden items count. New,
        // Recent with A and B, and Quit make 4.
        count += item->getSubMenu() ? item->getSubMenu()->countAllItemsFlat() : 1;
    }
    return count;
}

// The index is passed by reference so that the countdown continues across sub-menus. For index 2
// in New, Recent (A, B), Quit: New lowers it to 1, A to 0, and B is returned.
UMenuItem* UMenu::leafAt(int32_t& index) const
{
    for (int32_t i = 0; i < items.getCount(); i++)
    {
        UMenuItem* item = getItem(i);
        if (UMenu* subMenu = item->getSubMenu())
        {
            if (UMenuItem* found = subMenu->leafAt(index))
                return found;
        }
        else if (index-- == 0)
        {
            return item;
        }
    }
    return nullptr;
}

UMenuItem* UMenu::getItemAtFlatIndexFlat(int32_t index) const
{
    return index < 0 ? nullptr : leafAt(index);
}

int32_t UMenu::getFlatIndexOf(const UMenuItem* item) const
{
    int32_t running = 0;
    for (int32_t i = 0; i < items.getCount(); i++)
    {
        UMenuItem* entry = getItem(i);
        if (UMenu* subMenu = entry->getSubMenu())
        {
            // The inner index is relative to the sub-menu, so the leaves passed so far are added.
            // In New, Recent (A, B), Quit, A is 1 + 0 = 1 and Quit is 1 + 2 = 3. A sub-menu itself
            // has no flat index and gives -1.
            const int32_t inner = subMenu->getFlatIndexOf(item);
            if (inner >= 0)
                return running + inner;
            running += subMenu->countAllItemsFlat();
        }
        else
        {
            if (entry == item)
                return running;
            running++;
        }
    }
    return -1;
}

int32_t UMenu::countVisibleItems() const
{
    int32_t count = 0;
    for (int32_t i = 0; i < items.getCount(); i++)
    {
        UMenuItem* item = getItem(i);
        // A sub-menu counts only through its visible leaves, so an empty one adds 0.
        if (UMenu* subMenu = item->getSubMenu())
            count += subMenu->countVisibleItems();
        else if (!item->isHidden())
            count++;
    }
    return count;
}

int32_t UMenu::countEntries() const
{
    // Sub-menus count as entries here, unlike in countAllItemsFlat(): New, Recent with A and B,
    // and Quit make 5.
    int32_t count = items.getCount();
    for (int32_t i = 0; i < items.getCount(); i++)
        if (UMenu* subMenu = getItem(i)->getSubMenu())
            count += subMenu->countEntries();
    return count;
}

int32_t UMenu::getRealizedPosition(const UMenuItem* item) const
{
    int32_t position = 0;
    for (int32_t i = 0; i < items.getCount(); i++)
    {
        UMenuItem* entry = getItem(i);
        // Checked before the realized flag, so an item about to be inserted gets the place it will
        // take: the number of realized items in front of it.
        if (entry == item)
            return position;
        if (entry->isRealized())
            position++;
    }
    return -1;
}

int32_t UMenu::getNativeMenuId() const
{
    return native ? native->getMenuId() : 0;
}

// ----- showing -------------------------------------------------------------------------

void UMenu::realizeItem(UMenuItem* item, bool show)
{
    if (!native || !item)
        return;
    if (show)
    {
        // Letters are handed out in list order, so a new item can change those of the items after
        // it.
        assignMnemonics();
        item->realize();
        // Unlike realize(), this gives a hidden item a native entry too, with the hidden attribute
        // set.
        if (native->insertItem(item, getRealizedPosition(item), nullptr))
            item->setFlag(kRealized, true);
        return;
    }
    if (!item->isRealized())
        return;
    if (native->removeItem(item, getRealizedPosition(item)))
        item->setFlag(kRealized, false);
    item->unrealize();
}

void UMenu::assignMnemonics()
{
    std::vector<UMenuItem*> list;
    list.reserve(size_t(items.getCount()));
    for (int32_t i = 0; i < items.getCount(); i++)
        list.push_back(getItem(i));
    assignMnemonics(list);
}

// Each item takes the first letter of its title that no earlier item has: Save takes 'S' and
// Search, finding it used, takes 'e'. An item with no free letter gets 0, which clears an earlier
// mnemonic.
void UMenu::assignMnemonics(const std::vector<UMenuItem*>& list)
{
    const bool doubleByte = ULanguageInfo::isDoubleByteLanguage(ULanguageInfo::getLanguage());
    std::bitset<256> used;
    for (UMenuItem* item : list)
    {
        const char* source = item->getTitle();
        if (doubleByte)
        {
            // The translated title has no letters to offer; its key has.
            if (const char* key = UTranslator::get().findKeyForText(source))
                source = key;
        }
        uint16_t letter = 0;
        for (const char* c = source; *c; c++)
        {
            const unsigned char byte = static_cast<unsigned char>(doubleByte ? upperLetter(*c) : *c);
            // The ASCII limit keeps bytes of multi-byte characters from being taken for letters.
            if (byte < 0x80 && std::isalpha(byte) && !used.test(byte))
            {
                letter = byte;
                break;
            }
        }
        if (letter)
            used.set(letter);
        item->setMnemonic(letter);
    }
}

int32_t UMenu::popup(const FTypes::Point& where, int32_t indexToCheck, int32_t* outTag, int32_t tagToReveal,
                     UMenuItem** outItem)
{
    if (items.getCount() == 0)
        return -1;
    // An index out of range, such as -1, checks nothing.
    if (UMenuItem* item = getItem(indexToCheck))
        item->setChecked(true);

    // The menu stays alive through the choice's dispatch, whatever the
    // receiver does with it.
    CmRef<UMenu> self = CmRef<UMenu>::retain(this);
    // A menu that was already realized, for example in the bar, must stay so after the pop-up.
    const bool realizedHere = !native;
    if (realizedHere)
        realize();
    UController* controller = UController::get();
    // The previous state is kept and put back at the end, so a pop-up run within another does not
    // end the outer one's tracking.
    const bool wasTracking = controller && controller->setMenuTracking(true);

    if (tagToReveal != kNoTagToReveal)
    {
        UMenuItem* current = findItemById(tagToReveal);
        // Climbs from the item to this menu and beyond, revealing each level's entry in its
        // parent.
        while (current)
        {
            UMenu* parentMenu = current->getParentAsMenu();
            if (!parentMenu)
                break;
            if (UPlatformMenu* parentNative = parentMenu->getNativeMenu())
                parentNative->revealItem(current, parentMenu->getRealizedPosition(current));
            current = parentMenu;
        }
    }

    int32_t result = -1;
    UMenuItem* chosen = native ? native->popup(this, where) : nullptr;
    if (chosen)
    {
        if (controller)
            controller->updateModifierFlags();
        if (outTag)
            *outTag = chosen->getTag();
        // Tag and index are read before select(), whose receiver may change the menu.
        result = getFlatIndexOf(chosen);
        // A caller that passes outItem gets the item without a reference and must act on the
        // choice itself; otherwise the item is selected at once.
        if (outItem)
            *outItem = chosen;
        else
            chosen->select();
    }

    if (realizedHere)
        unrealize();
    if (controller)
        controller->setMenuTracking(wasTracking);
    return result;
}

bool UMenu::updateSeparators()
{
    if (hasFlag(kNoTidying))
        return false;
    for (int32_t i = 0; i < items.getCount(); i++)
    {
        UMenu* subMenu = getItem(i)->getSubMenu();
        if (!subMenu || subMenu->hasFlag(kNoTidying))
            continue;
        // Sub-menus come first: one left without visible items is hidden, and the separator pass
        // below must already see it as hidden.
        subMenu->updateSeparators();
        if (subMenu->countVisibleItems() == 0)
            subMenu->setHidden(true);
    }
    UMenuItem* previous = nullptr;
    for (int32_t i = 0; i < items.getCount(); i++)
    {
        UMenuItem* item = getItem(i);
        // A separator is shown only after a visible item that is not one, and one hidden earlier
        // can reappear. In separator, A, separator, separator, B, separator, the first and fourth
        // are hidden here, and the last after the loop.
        if (item->isSeparator())
        {
            if (item->isHidden() && previous && !previous->isSeparator())
                item->setHidden(false);
            else if (!item->isHidden() && (!previous || previous->isSeparator()))
                item->setHidden(true);
        }
        if (!item->isHidden())
            previous = item;
    }
    if (previous && previous->isSeparator())
        previous->setHidden(true);
    return true;
}

// ----- IMenu -----------------------------------------------------------------------------

UMenuItem* UMenu::itemFromUnknown(FUnknown* object)
{
    void* self = nullptr;
    if (!object || object->queryInterface(FUID(), &self) != kResultOk || !self)
        return nullptr;
    // The answer to the query is taken to be a CmObject pointer; the checked cast then turns away
    // objects that are not menu items.
    return cmCast<UMenuItem>(static_cast<CmObject*>(self));
}

int32_t UMenu::addItem(FUnknown* object, int32_t index)
{
    UMenuItem* item = itemFromUnknown(object);
    if (!item)
        return kInvalidArgument;
    // The caller keeps its own reference; the menu takes one of its own.
    item->addRef();
    if (!insertItem(item, index))
    {
        // Gives back the reference just taken, as a refused item was not taken over.
        item->release();
        return kInvalidArgument;
    }
    return kResultOk;
}

IMenuItem* UMenu::addCommandByName(const char* category, const char* name, int32_t index)
{
    UCommandMenuItem* item = addCommand(category, name, nullptr, index, 0);
    return item ? static_cast<IMenuItem*>(item) : nullptr;
}

int32_t UMenu::removeItemInterface(FUnknown* object)
{
    UMenuItem* item = itemFromUnknown(object);
    if (!item)
        return kInvalidArgument;
    // The result is ignored, so a menu item that is not in this menu also answers kResultOk.
    removeItem(item);
    return kResultOk;
}

int32_t UMenu::removeAll()
{
    removeAllItems();
    return kResultOk;
}

IMenuItem* UMenu::findItem(int32_t tag)
{
    UMenuItem* item = findItemById(tag);
    return item ? static_cast<IMenuItem*>(item) : nullptr;
}

IMenuItem* UMenu::getItemInterface(int32_t index)
{
    UMenuItem* item = getItem(index);
    return item ? static_cast<IMenuItem*>(item) : nullptr;
}

IMenuItem* UMenu::getItemAtFlatIndex(int32_t index)
{
    UMenuItem* item = getItemAtFlatIndexFlat(index);
    return item ? static_cast<IMenuItem*>(item) : nullptr;
}

int32_t UMenu::getFlatIndex(FUnknown* object)
{
    UMenuItem* item = itemFromUnknown(object);
    return item ? getFlatIndexOf(item) : -1;
}

int32_t UMenu::popupAt(int32_t x, int32_t y, int32_t indexToCheck, int32_t* outTag, int32_t tagToReveal)
{
    // No outItem is passed, so the chosen item is selected before this returns; closing the menu
    // without a choice gives kResultFalse.
    return popup(FTypes::Point(x, y), indexToCheck, outTag, tagToReveal) >= 0 ? kResultOk : kResultFalse;
}
