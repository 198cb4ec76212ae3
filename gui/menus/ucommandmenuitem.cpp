/*
 * Implements a menu item that carries a tag, an icon, a key code and a target object, and talks to
 * that target by message. select and updateEnabled both go through sendToTarget, which calls the
 * target at once and needs it to be non-null. The kOwnsTarget flag records whether the item must
 * release its target: the constructors clear it, setTarget sets it and the destructor reads it.
 */
#include "gui/menus/ucommandmenuitem.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/menus/uplatformmenu.h"

CM_DEFINE_CLASS(UCommandMenuItem, UMenuItem)

UCommandMenuItem::UCommandMenuItem(const char* title, int32_t itemTag, CmObject* itemTarget, UBitmap* itemIcon,
                                   uint32_t flags)
    : UMenuItem(title, flags), icon(itemIcon), target(itemTarget), tag(itemTag)
{
    // The caller's flags could contain this bit; clearing it means that a target given here is
    // just borrowed and must outlive the item or be replaced.
    setFlag(kOwnsTarget, false);
    if (icon)
        icon->addRef();
}

// The copy of an item that owns its target starts with none, so its updateEnabled answers false
// unless kFixedEnable is set. A borrowed target is shared, and the icon gets a reference for the
// copy.
UCommandMenuItem::UCommandMenuItem(const UCommandMenuItem& other)
    : UMenuItem(other), icon(other.icon), target(other.hasFlag(kOwnsTarget) ? nullptr : other.target), tag(other.tag),
      keyCode(other.keyCode)
{
    // An owned target is released by its item: the copy does not share it.
    setFlag(kOwnsTarget, false);
    if (icon)
        icon->addRef();
}

UCommandMenuItem::~UCommandMenuItem()
{
    if (icon)
        icon->release();
    if (target && hasFlag(kOwnsTarget))
        target->release();
}

bool UCommandMenuItem::isSeparator() const
{
    // The title alone makes an item a separator, so changing the title can change the answer.
    return getTitleString().compareCString(kSeparatorTitle, 0) == 0;
}

void UCommandMenuItem::setChecked(bool state)
{
    if (hasFlag(kChecked) == state)
        return;
    setFlag(kChecked, state);
    tellNative(UPlatformMenu::kChecked);
}

void UCommandMenuItem::setTarget(CmObject* newTarget, bool owned)
{
    CmObject* previous = target;
    const bool ownedPrevious = hasFlag(kOwnsTarget);
    target = newTarget;
    setFlag(kOwnsTarget, owned);
    // Released last, when the item already holds its new state, as the release may destroy the
    // object. Setting the same target again releases nothing and changes only the ownership flag.
    // With owned set, the item takes over the caller's reference and adds none.
    if (previous && ownedPrevious && previous != newTarget)
        previous->release();
}

int32_t UCommandMenuItem::setTag(int32_t value)
{
    tag = value;
    return kResultOk;
}

void UCommandMenuItem::setKeyCode(const UKeyCode& code)
{
    if (code.character == keyCode.character && code.virtualKey == keyCode.virtualKey &&
        code.modifiers == keyCode.modifiers)
        return;
    keyCode = code;
    tellNative(UPlatformMenu::kKeyCode);
}

bool UCommandMenuItem::getKeyCode(UKeyCode& out) const
{
    // Modifiers without a character or virtual key count as no key code, and out is then left
    // untouched.
    if (keyCode.character == 0 && keyCode.virtualKey == 0)
        return false;
    out = keyCode;
    return true;
}

int32_t UCommandMenuItem::sendToTarget(const char* messageName)
{
    // The adopted reference is dropped on return, so a target that wants to keep the message needs
    // its own.
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(messageName));
    message->setObject("MenuItem", this, 0);
    message->setInt("Tag", static_cast<int64_t>(tag));
    return target->handleMessage(message.get());
}

bool UCommandMenuItem::updateEnabled()
{
    if (hasFlag(kFixedEnable))
        return isEnabled();
    if (!target)
        return false;
    // Only an answer of exactly 1 enables the item; a target that does not know the message and
    // answers 0 leaves it disabled.
    return sendToTarget("MenuCanSelect") == 1;
}

int32_t UCommandMenuItem::select()
{
    if (target)
        sendToTarget("MenuSelect");
    // The same result with or without a target; the target's own answer is dropped.
    return 1;
}
