/*
 * Keeps the state of a menu entry and passes changes on to the native menu its container has
 * built. A setter stores the new value first and then calls tellNative, which reaches the native
 * side through the parent and does nothing for an item that is not realised. The same setters
 * therefore work before insertion, while shown and after removal. Walks up the menu tree, such as
 * the one for the path, go through that parent pointer too.
 */
#include "gui/menus/umenuitem.h"

#include "base/messaging/fidset.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/language/utranslator.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenucontainer.h"
#include "gui/menus/upluginmenutarget.h"
#include "gui/menus/uplatformmenu.h"

CM_DEFINE_ABSTRACT_CLASS(UMenuItem, CmObject)

constinit const FUID IMenuItem::iid(0xA0D22837, 0xEA2D40E2, 0x87DBDD79, 0x85F89A2A);

namespace
{

constexpr int32_t kCutTitleLength = 96;

}  // namespace

FIDSet& UMenuItem::nativeCommandIds()
{
    // Built on first use, so it outlives every static item that took an id.
    static FIDSet ids(kFirstNativeCommandId, kNativeCommandIdStep);
    return ids;
}

UMenuItem::UMenuItem(const char* text, uint32_t itemFlags)
    : flags(itemFlags | kEnabled), nativeCommandId(nativeCommandIds().allocate())
{
    setTitle(text);
}

// The other flags, such as hidden, checked and kModalDisabled, come along unchanged; kRealized is
// dropped because the copy has no native entry yet.
UMenuItem::UMenuItem(const UMenuItem& other)
    : CmObject(other), IMenuItem(), title(other.title), name(other.name), mnemonic(other.mnemonic),
      flags(other.flags & ~kRealized), nativeCommandId(nativeCommandIds().allocate())
{
}

UMenuItem::~UMenuItem()
{
    nativeCommandIds().release(nativeCommandId);
}

int32_t UMenuItem::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == IMenuItem::iid)
    {
        addRef();
        *object = static_cast<IMenuItem*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

bool UMenuItem::tellNative(int32_t aspect)
{
    if (!hasFlag(kRealized) || !parent)
        return false;
    UPlatformMenu* native = parent->getContainerNative();
    if (!native || !native->updateItem(this, aspect))
        return false;
    // Reached only once the native counterpart has accepted the update.
    if (parent->isMenuBar())
        parent->redrawContainer();
    return true;
}

void UMenuItem::setEnabled(bool state)
{
    // Code that must disable a kNeverDisabled item has to set kModalDisabled before calling this,
    // or the call is ignored.
    if (!state && hasFlag(kNeverDisabled) && !hasFlag(kModalDisabled))
        return;
    if (hasFlag(kEnabled) == state)
        return;
    // The native call carries no value, only the item and the aspect, so the flag must be up to
    // date before it.
    setFlag(kEnabled, state);
    tellNative(UPlatformMenu::kEnabled);
}

int32_t UMenuItem::getType()
{
    if (getSubMenu())
        return 1;
    return isSeparator() ? 2 : 0;
}

const char* UMenuItem::getTitle()
{
    return title.text() ? title.text() : "";
}

int32_t UMenuItem::setTitle(const char* text)
{
    if (!text)
        text = "";
    if (title.compareCString(text, FTypes::String::getDefaultCaseMode()) == 0)
        return kResultOk;
    // Lengths count characters of the program encoding, so a double-byte
    // character is never split by the cut.
    const int32_t language = ULanguageInfo::getLanguage();
    // A title of 100 characters stays whole; one of 101 is cut to 96 plus three dots, 99 in all.
    if (ULanguageInfo::charCount(language, text) > kMaxTitleLength)
    {
        FTypes::String cut;
        ULanguageInfo::substring(language, text, 0, kCutTitleLength, cut);
        title = cut.text();
        title.appendCString("...");
    }
    else
    {
        title = text;
    }
    tellNative(UPlatformMenu::kTitle);
    return kResultOk;
}

IMenu* UMenuItem::getParentMenu()
{
    UMenu* menu = getParentAsMenu();
    return menu ? static_cast<IMenu*>(menu) : nullptr;
}

int32_t UMenuItem::getState()
{
    // Bit 1 is enabled and bit 2 is checked, so 3 means both; setState reads the same bits.
    return (hasFlag(kEnabled) ? 1 : 0) | (hasFlag(kChecked) ? 2 : 0);
}

int32_t UMenuItem::setState(int32_t state)
{
    const bool enabled = (state & 1) != 0;
    const bool checked = (state & 2) != 0;
    if (enabled != hasFlag(kEnabled))
        setEnabled(enabled);
    if (checked != hasFlag(kChecked))
        setChecked(checked);
    return kResultOk;
}

int32_t UMenuItem::setTargetInterface(IMenuTarget* target)
{
    if (target)
        setTarget(new UPluginMenuTarget(target), true);
    else
        setTarget(nullptr, false);
    return kResultOk;
}

IMenuTarget* UMenuItem::getTargetInterface()
{
    // A target that is not a plug-in wrapper gives null here, even though the item has one.
    UPluginMenuTarget* wrapper = cmCast<UPluginMenuTarget>(getTarget());
    return wrapper ? wrapper->getInterface() : nullptr;
}

void UMenuItem::setMnemonic(uint16_t letter)
{
    if (hasFlag(kNoMnemonics) || mnemonic == letter)
        return;
    mnemonic = letter;
    tellNative(UPlatformMenu::kMnemonic);
}

void UMenuItem::setHidden(bool state)
{
    if (hasFlag(kNeverHidden) || hasFlag(kHidden) == state)
        return;
    setFlag(kHidden, state);
    if (!parent)
        return;
    // A realised item the native side can hide stays realised, so showing it again takes this path
    // too. Hiding an unrealised item changes only the flag.
    if (hasFlag(kRealized) && tellNative(UPlatformMenu::kHidden))
        return;
    // The native side cannot hide the entry: take it out, or put it back.
    if (state ? hasFlag(kRealized) : !hasFlag(kRealized))
        parent->realizeContainedItem(this, !state);
}

UMenu* UMenuItem::getParentAsMenu() const
{
    return parent ? parent->asMenu() : nullptr;
}

int32_t UMenuItem::getIndexInParent() const
{
    UMenu* menu = getParentAsMenu();
    return menu ? menu->indexOf(this) : -1;
}

void UMenuItem::checkExclusively()
{
    // The loop also unchecks this item, so its own check must come last.
    if (UMenu* menu = getParentAsMenu())
        for (int32_t i = 0; i < menu->countItems(); i++)
            menu->getItem(i)->setChecked(false);
    setChecked(true);
}

// The path is built back to front: "Open" in menu "File" of a bar grows from "Open" to "File/Open"
// to "/MainMenu/File/Open". Text already in path stays behind it as a suffix.
bool UMenuItem::getMenuPath(FString& path)
{
    if (name.isEmpty())
    {
        const char* key = UTranslator::get().findKeyForText(getTitle());
        // The name is kept from here on, so a later title change does not alter the path.
        name = key ? key : getTitle();
    }
    path.insertString(0, name);
    if (UMenu* menu = getParentAsMenu())
    {
        path.insertCString(0, "/");
        return menu->getMenuPath(path);
    }
    if (parent && parent->isMenuBar())
    {
        path.insertCString(0, "/MainMenu/");
        return true;
    }
    // The chain ended without a menu bar; path still holds the names gathered so far.
    return false;
}
