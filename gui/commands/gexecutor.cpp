/*
 * Turns an action's messages into virtual calls on the executor and moves its state along with
 * them. handleMessage runs the work first and sets the state afterwards, so an override still sees
 * the old state while it runs. The attach functions link executor and action before the processor
 * gets the action, since uniting looks the earlier executor up through that link. executeAgain and
 * undoIfDone drive the same operations directly, without an action.
 */
#include "gui/commands/gexecutor.h"

#include <cstring>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessorbase.h"

CM_DEFINE_ABSTRACT_CLASS(GExecutor, CmObject)

int32_t GExecutor::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    GAction* action = cmCast<GAction>(message->getObject("Action"));
    if (message->isName("Execute"))
    {
        // Runs before isUndoable is asked, because execute may clear that flag: a macro executor
        // does so when a sub-executor fails or none remain.
        execute();
        if (action && isUndoable())
            action->setUndoable(true);
        setState(kDone);
        return 1;
    }
    if (message->isName("Undo"))
    {
        undo();
        setState(kUndone);
        return 1;
    }
    if (message->isName("Redo"))
    {
        redo();
        setState(kDone);
        return 1;
    }
    if (message->isName("UniteActions"))
    {
        GAction* previous = cmCast<GAction>(message->getObject("PrevAction"));
        GExecutor* earlier = previous ? cmCast<GExecutor>(previous->getObject("Executor")) : nullptr;
        if (!earlier)
            return 0;
        // Exactly the same class: a subclass never unites with its base.
        if (std::strcmp(earlier->getClassName(), getClassName()) != 0)
            return 0;
        // The message reaches the newer executor but the earlier one does the absorbing, so the
        // call is turned round with this as its argument.
        return earlier->unite(this) ? 1 : 0;
    }
    if (message->isName("Get Action Description"))
    {
        CmString* text = cmCast<CmString>(message->getObject("String"));
        if (!text)
            return -1;
        return getDescription(*text) ? 1 : -1;
    }
    return 0;
}

bool GExecutor::getDescription(FString&)
{
    return false;
}

bool GExecutor::containsKindOf(const char* className)
{
    return isKindOf(className);
}

void GExecutor::redo()
{
    execute();
}

bool GExecutor::unite(GExecutor*)
{
    return false;
}

void GExecutor::setState(int16_t newState)
{
    state = newState;
}

void GExecutor::attachTo(GAction& action, const char* title)
{
    // The attribute gets a reference of its own, so the one the caller holds stays the caller's.
    addRef();
    action.setObject("Executor", this, true);
    action.setExecutor(this);
    action.setTitle(title);
}

void GExecutor::attachAndPerform(GAction& action, const char* title, GActionProcessorBase& processor)
{
    attachTo(action, title);
    processor.performAction(&action);
}

void GExecutor::attachAsDone(GAction& action, const char* title, GActionProcessorBase& processor)
{
    attachTo(action, title);
    action.setUndoable(true);
    setState(kDone);
    processor.addAction(&action);
}

void GExecutor::perform(const char* title, GActionProcessorBase& processor)
{
    CmRef<GAction> action = CmRef<GAction>::adopt(new GAction("Edit", "Command"));
    attachAndPerform(*action, title, processor);
}

void GExecutor::record(const char* title, GActionProcessorBase& processor)
{
    CmRef<GAction> action = CmRef<GAction>::adopt(new GAction("Edit", "Command"));
    attachAsDone(*action, title, processor);
}

void GExecutor::executeAgain()
{
    // Goes through the virtual setState, so a macro executor's sub-executors return to new as
    // well.
    setState(kNew);
    execute();
    setState(kDone);
}

bool GExecutor::undoIfDone()
{
    // A second call in a row finds state 2 and returns false, so the work is not reverted twice.
    if (state != kDone)
        return false;
    undo();
    setState(kUndone);
    return true;
}
