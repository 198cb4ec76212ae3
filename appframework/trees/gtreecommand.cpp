/*
 * Runs a tree edit through the action system. execute and executeWith have createAction tie the
 * command to a GAction and hand that to the processor; the action's messages come back to
 * handleMessage, which calls perform, undo or redo of the concrete command and sets the state once
 * the call returns. The edits themselves belong to the derived classes.
 */
#include "appframework/trees/gtreecommand.h"

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessor.h"

CM_DEFINE_ABSTRACT_CLASS(GTreeCommand, CmObject)

GTreeCommand::GTreeCommand(GTree* tree, GActionProcessorBase* processor)
    : tree(CmRef<GTree>::retain(tree)), processor(processor)
{
}

void GTreeCommand::redo()
{
    perform();
}

int32_t GTreeCommand::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("Execute"))
    {
        // Must run before isUndoable is asked, because an edit can clear kUndoable through
        // checkUndoableIn while it performs.
        perform();
        if (isUndoable())
            if (GAction* action = cmCast<GAction>(message->getObject("Action")))
                action->setUndoable(true);
        state = kDone;
        return 1;
    }
    if (message->isName("Undo"))
    {
        undo();
        state = kUndone;
        return 1;
    }
    if (message->isName("Redo"))
    {
        redo();
        state = kDone;
        return 1;
    }
    if (message->isName("TestAffected"))
        return isAffectedBy(message->getObject("Object")) ? 1 : 0;
    return 0;
}

GActionProcessorBase* GTreeCommand::getProcessor() const
{
    return processor ? processor : GActionProcessor::getDefaultProcessor();
}

GAction* GTreeCommand::createAction(const char* title, GAction* action)
{
    if (!action)
        action = new GAction("Edit", "Command");
    // This reference passes to the "TreeCommand" attribute, so the command lives at least as long
    // as the action carries it.
    addRef();
    action->setObject("TreeCommand", this, true);
    action->setExecutor(this);
    action->setTitle(title);
    return action;
}

void GTreeCommand::execute(const char* title, GActionProcessorBase* newProcessor)
{
    // The replacement stays stored, so later calls without a processor use it too.
    if (newProcessor)
        processor = newProcessor;
    GActionProcessorBase* performer = getProcessor();
    if (!performer)
        return;
    CmRef<GAction> action = CmRef<GAction>::adopt(createAction(title, nullptr));
    performer->performAction(action.get());
}

void GTreeCommand::executeWith(GAction* action, const char* title, GActionProcessorBase* newProcessor)
{
    if (!action)
        return;
    if (newProcessor)
        processor = newProcessor;
    GActionProcessorBase* performer = getProcessor();
    if (!performer)
        return;
    createAction(title, action);
    performer->performAction(action);
}

void GTreeCommand::checkUndoableIn(const GTreeEntry* parent)
{
    // Flags 0x1 become 0 under a loaded parent, while 0x3 stays 0x3.
    if (parent && parent->hasFlag(GTreeEntry::kLoaded) && !(flags & kAlwaysUndoable))
        flags = int16_t(flags & ~kUndoable);
}

void GTreeCommand::announceChange()
{
    if (tree)
        tree->deferChanged(1);
}
