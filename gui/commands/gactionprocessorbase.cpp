/*
 * Holds what processors share: the route by which an action is performed and then recorded, the
 * nesting busy count, the active flag and the link to the application. The recording methods do
 * nothing here, so a derived class overrides those it supports while performAction stays the
 * common way in. Menu refreshes go out as posted messages and need both an application object and
 * a messenger.
 */
#include "gui/commands/gactionprocessorbase.h"

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessor.h"
#include "gui/commands/gapplicationhook.h"

CM_DEFINE_CLASS(GActionProcessorBase, CmObject)

GAction* GActionProcessorBase::macroAction = nullptr;
GActionProcessorBase* GActionProcessorBase::macroProcessor = nullptr;

GActionProcessorBase::~GActionProcessorBase()
{
    // A message still waiting would otherwise reach an object that is gone.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(this);
    if (macroProcessor == this)
        macroProcessor = nullptr;
    removeDependent(nullptr);
    // releaseDefaultProcessor keeps its pointer set during the release, so the default processor
    // is recognized here and leaves the hook alone.
    if (this == GActionProcessor::existingDefaultProcessor())
        return;
    GApplicationHook* hook = GApplicationHook::get();
    if (hook && hook->getActiveProcessor() == this)
        hook->setActiveProcessor(nullptr);
}

void GActionProcessorBase::performAction(GAction* action)
{
    if (!action)
        return;
    // The processor may drop the caller's action; it stays for the call.
    CmRef<GAction> held = CmRef<GAction>::retain(action);
    // Performing first matters: perform may set the undoable flag, and GActionProcessor ignores
    // actions without it.
    action->perform();
    addAction(action);
}

void GActionProcessorBase::addAction(GAction*) {}

void GActionProcessorBase::undo() {}

void GActionProcessorBase::redo() {}

void GActionProcessorBase::clear() {}

bool GActionProcessorBase::removeActionsWith(CmObject*)
{
    return false;
}

bool GActionProcessorBase::removeAction(GAction*)
{
    return false;
}

GAction* GActionProcessorBase::findAction(const GActionFilter&)
{
    return nullptr;
}

GAction* GActionProcessorBase::findTopAction(const GActionFilter&)
{
    return nullptr;
}

GAction* GActionProcessorBase::getUndoAction()
{
    return nullptr;
}

GAction* GActionProcessorBase::getRedoAction()
{
    return nullptr;
}

void GActionProcessorBase::setBusy(bool busy)
{
    if (busy)
    {
        // Two nested periods count 1, 2, 1, 0, and the menu refresh is posted at the first 1 and
        // at the final 0.
        if (++busyCount == 1)
            postUpdateEditMenus();
    }
    else if (busyCount > 0)
    {
        if (--busyCount == 0)
            postUpdateEditMenus();
    }
}

bool GActionProcessorBase::isBusy()
{
    return busyCount > 0;
}

void GActionProcessorBase::setActive(bool active, bool notify)
{
    setActiveFlag(active, notify);
}

void GActionProcessorBase::setActiveFlag(bool active, bool notify)
{
    if (active == isActive())
        return;
    if (!active)
    {
        flags &= ~uint32_t(kActive);
        return;
    }
    flags |= kActive;
    if (notify)
        postUpdateEditMenus();
    changed(kRemovedOrActivated);
}

void GActionProcessorBase::postUpdateEditMenus()
{
    GApplicationHook* hook = GApplicationHook::get();
    CmObject* application = hook ? hook->getApplicationObject() : nullptr;
    FMessenger* messenger = FMessenger::getGlobal();
    if (!application || !messenger)
        return;
    messenger->post(application, new FMessage("UpdateEditMenus"), true);
}

void GActionProcessorBase::makeActiveProcessor(GActionProcessorBase* processor)
{
    // With a hook a null is passed on as well; without one a null does nothing, and no other
    // processor is deactivated here.
    if (GApplicationHook* hook = GApplicationHook::get())
        hook->setActiveProcessor(processor);
    else if (processor)
        processor->setActive(true, true);
}
