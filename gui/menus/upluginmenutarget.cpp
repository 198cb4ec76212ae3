/*
 * Passes menu messages on to a plug-in's IMenuTarget: a choice becomes onMenuSelect, and the
 * question whether an item can be chosen becomes canSelect, whose answer is reduced to 1 or 0.
 */
#include "gui/menus/upluginmenutarget.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/menus/imenu.h"
#include "gui/menus/umenuitem.h"

CM_DEFINE_CLASS(UPluginMenuTarget, CmObject)

namespace
{

// The plug-in's canSelect answers 3 (unsupported) when it has no opinion.
constexpr int32_t kUnsupported = 3;

}  // namespace

UPluginMenuTarget::UPluginMenuTarget(IMenuTarget* menuTarget) : target(menuTarget)
{
    if (target)
        target->addRef();
}

UPluginMenuTarget::UPluginMenuTarget(const UPluginMenuTarget& other) : CmObject(other), target(other.target)
{
    if (target)
        target->addRef();
}

UPluginMenuTarget::~UPluginMenuTarget()
{
    if (target)
        target->release();
}

int32_t UPluginMenuTarget::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    const bool choice = message->isName("MenuSelect");
    const bool question = message->isName("MenuCanSelect");
    if (!choice && !question)
        return 0;
    // Tested after the message name, so an unrelated message still gets 0 when there is no
    // interface.
    if (!target)
        return -1;
    UMenuItem* item = cmCast<UMenuItem>(message->getObject("MenuItem"));
    if (choice)
    {
        // A choice without a usable item calls nothing but still counts as handled.
        if (item)
            target->onMenuSelect(item);
        return 1;
    }
    if (!item)
        return 0;
    const int32_t answer = target->canSelect(item);
    return answer == kResultOk || answer == kUnsupported ? 1 : 0;
}
