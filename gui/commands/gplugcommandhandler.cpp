/*
 * Turns a message about an action into a call on the wrapped interface and translates the result
 * into 1, 0 or -1. Nothing is kept between messages, and a message of another name gives 0.
 */
#include "gui/commands/gplugcommandhandler.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/gaction.h"

CM_DEFINE_CLASS(GPlugCommandHandler, CmObject)

constinit const FUID IEditorCommandHandler::iid(0x6B9BCBD8, 0xB24F4DFA, 0xA50E2FB9, 0xEC5D18F7);

int32_t GPlugCommandHandler::handleMessage(FMessage* message)
{
    if (!handler || !message)
        return 0;
    GAction* action = cmCast<GAction>(message->getObject("Action"));
    const bool check = message->isName("CanInterpret");
    if (check || message->isName("Interpret"))
    {
        if (!action)
            return 0;
        const int32_t result =
            handler->performCommand(commandText(action->getCategory()), commandText(action->getName()), check ? 1 : 0);
        // A refusal stays apart from "not handled": 4 comes back as -1, while 1 or 2 comes back as
        // 0.
        return result == kResultOk ? 1 : result == kWrongState ? -1 : 0;
    }
    if (message->isName("EditorCanInterpret"))
    {
        void* face = nullptr;
        if (handler->queryInterface(IEditorCommandHandler::iid, &face) != kResultOk || !face)
            return 0;
        // Adopted before the action is tested, so that the reference from queryInterface is
        // released on each return below.
        CmRef<IEditorCommandHandler> editor =
            CmRef<IEditorCommandHandler>::adopt(static_cast<IEditorCommandHandler*>(face));
        if (!action)
            return 0;
        return editor->canInterpret(commandText(action->getCategory()), commandText(action->getName())) == 0 ? 1 : 0;
    }
    return 0;
}
