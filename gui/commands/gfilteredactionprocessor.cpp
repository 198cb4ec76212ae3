/*
 * Picks actions out of the viewed processor's two stacks by filter and moves them between those
 * stacks, keeping no history of its own. undo and redo look up the topmost match and pass it to
 * move, which runs the verb, changes stacks and sends the notices. selfChange links move with
 * update: it keeps the notice that move causes on the viewed processor from being repeated to this
 * one's dependents. Without a viewed processor the lookups answer null, and undo and redo do
 * nothing.
 */
#include "gui/commands/gfilteredactionprocessor.h"

#include "gui/commands/gaction.h"
#include "gui/commands/gactionfilter.h"
#include "gui/commands/gactionprocessor.h"

CM_DEFINE_CLASS(GFilteredActionProcessor, GActionProcessorBase)

GFilteredActionProcessor::GFilteredActionProcessor() = default;

GFilteredActionProcessor::GFilteredActionProcessor(GActionProcessor* processor, GActionFilter* filter)
    : processor(CmRef<GActionProcessor>::retain(processor)), filter(filter)
{
    if (processor)
        processor->addDependent(this);
}

GFilteredActionProcessor::GFilteredActionProcessor(const GFilteredActionProcessor& other)
    : GActionProcessorBase(other), processor(other.processor), filter(other.filter ? other.filter->clone() : nullptr)
{
    if (processor)
        processor->addDependent(this);
}

GFilteredActionProcessor::~GFilteredActionProcessor()
{
    // The dependency must end before this object does, or the viewed processor would later notify
    // a destroyed dependent.
    if (processor)
        processor->removeDependent(this);
    delete filter;
}

void GFilteredActionProcessor::addAction(GAction* action)
{
    if (!processor)
        return;
    // Only while a macro collects: a processor named outside a macro run
    // would receive the next macro's actions.
    if (macroAction && !macroProcessor)
        macroProcessor = processor.get();
    processor->addAction(action);
    postUpdateEditMenus();
}

GAction* GFilteredActionProcessor::topAccepted(const CmStack& stack) const
{
    // A missing filter accepts nothing, so undo and redo then find no action.
    if (!filter)
        return nullptr;
    // The walk starts at the top of the stack: with C, B, A from the top and a filter that refuses
    // C, B is returned.
    for (const CmLinkedList::Node* node = stack.getHead(); node; node = node->next)
        if (filter->matches(static_cast<GAction*>(node->element)))
            return static_cast<GAction*>(node->element);
    return nullptr;
}

GAction* GFilteredActionProcessor::getUndoAction()
{
    return processor ? topAccepted(processor->getUndoStack()) : nullptr;
}

GAction* GFilteredActionProcessor::getRedoAction()
{
    return processor ? topAccepted(processor->getRedoStack()) : nullptr;
}

void GFilteredActionProcessor::move(GAction* action, CmStack& from, CmStack& to, bool undoing)
{
    // The stack's reference goes with the action; this one keeps it while it
    // changes stacks.
    CmRef<GAction> held = CmRef<GAction>::retain(action);
    // When the action is not on the stack, no verb has run yet and held gives its reference back
    // on return.
    if (!from.removeObject(action))
        return;
    if (undoing)
        action->undo();
    else
        action->redo();
    // detach hands the held reference over to the target stack. The push follows the verb, so the
    // action is on neither stack while it runs.
    to.push(held.detach());
    postUpdateEditMenus();
    const int32_t change = undoing ? kUndone : kRedone;
    selfChange = true;
    processor->changed(change);
    // A viewed processor without this dependent leaves the flag set.
    selfChange = false;
    // This processor's own dependents are told here even while it is inactive, a case in which
    // update would pass nothing on.
    changed(change);
}

void GFilteredActionProcessor::undo()
{
    // The busy state belongs to the viewed processor, so setting it through either processor
    // blocks undo and redo here.
    if (isBusy())
        return;
    if (GAction* action = getUndoAction())
        move(action, processor->getUndoStack(), processor->getRedoStack(), true);
}

void GFilteredActionProcessor::redo()
{
    if (isBusy())
        return;
    if (GAction* action = getRedoAction())
        move(action, processor->getRedoStack(), processor->getUndoStack(), false);
}

void GFilteredActionProcessor::clear()
{
    if (processor)
        processor->clear();
}

bool GFilteredActionProcessor::removeActionsWith(CmObject* executor)
{
    return processor && processor->removeActionsWith(executor);
}

bool GFilteredActionProcessor::removeAction(GAction* action)
{
    return processor && processor->removeAction(action);
}

GAction* GFilteredActionProcessor::findAction(const GActionFilter& filter)
{
    return processor ? processor->findAction(filter) : nullptr;
}

GAction* GFilteredActionProcessor::findTopAction(const GActionFilter& filter)
{
    return processor ? processor->findTopAction(filter) : nullptr;
}

void GFilteredActionProcessor::setBusy(bool busy)
{
    if (processor)
        processor->setBusy(busy);
}

bool GFilteredActionProcessor::isBusy()
{
    return processor && processor->isBusy();
}

void GFilteredActionProcessor::setActive(bool active, bool notify)
{
    if (processor)
        processor->setActive(active, notify);
    // The own flag is set as well, because update checks it before it passes a notice on.
    setActiveFlag(active, notify);
}

void GFilteredActionProcessor::update(CmObject* subject, int32_t message)
{
    if (!subject || subject != processor.get())
        return;
    if (selfChange)
    {
        // The flag covers a single notice; clearing it here lets the next change on the viewed
        // processor through.
        selfChange = false;
        return;
    }
    if (message != -1 && isActive())
    {
        postUpdateEditMenus();
        changed(message);
    }
}
