/*
 * Merges the undo histories of several processors by remembering in which order their
 * notifications arrive; it stores no actions itself. It is a dependent of each member, so their
 * kRecorded, kUndone, kRedone and kCleared messages reach update, which files the member in the
 * two order stacks. undo and redo just call the member on top and leave the stacks alone: these
 * move when the member reports back. Searches and removals ask the members in the order they were
 * added.
 */
#include "gui/commands/gcombinedactionprocessor.h"

#include "base/object/cmcast.h"
#include "gui/commands/gactionprocessor.h"

CM_DEFINE_CLASS(GCombinedActionProcessor, GActionProcessorBase)

namespace
{

// Removes every occurrence of the member from the order stack.
void removeEvery(CmStack& order, const CmObject* member)
{
    // A member is pushed once per recorded action, so it can stand in the stack several times; the
    // loop runs until none is found.
    while (order.removeObject(member))
    {
    }
}

}  // namespace

GCombinedActionProcessor::GCombinedActionProcessor()
{
    // The order stacks name members by bare pointer, so the references held by this list are what
    // keeps those pointers valid.
    members.setOwnership(CmContainer::kShared);
}

GCombinedActionProcessor::GCombinedActionProcessor(const GCombinedActionProcessor& other)
    : GActionProcessorBase(other), members(other.members), undoOrder(other.undoOrder), redoOrder(other.redoOrder),
      target(other.target)
{
    // The member list was copied in shared mode: each member carries a
    // reference of this copy's own.
    for (const CmLinkedList::Node* node = members.getHead(); node; node = node->next)
        memberOf(node)->addDependent(this);
}

GCombinedActionProcessor::~GCombinedActionProcessor()
{
    // Dependencies go before the references: after removeAll a member may be gone, and one that
    // lives on must not notify a destroyed object.
    for (const CmLinkedList::Node* node = members.getHead(); node; node = node->next)
        memberOf(node)->removeDependent(this);
    undoOrder.removeAll();
    redoOrder.removeAll();
    members.removeAll();
}

bool GCombinedActionProcessor::addProcessor(GActionProcessorBase* processor)
{
    if (!processor || !members.append(processor))
        return false;
    processor->addDependent(this);
    return true;
}

void GCombinedActionProcessor::addAction(GAction* action)
{
    // Only while a macro collects, as in the filtered processor.
    if (macroAction && !macroProcessor)
        macroProcessor = target;
    // The recorder enters undoOrder through its own kRecorded message to update, so it has to be a
    // member for undo to reach the new action.
    GActionProcessorBase* recorder = target ? target : GActionProcessor::getDefaultProcessor();
    if (recorder)
        recorder->addAction(action);
}

void GCombinedActionProcessor::undo()
{
    if (GActionProcessorBase* member = static_cast<GActionProcessorBase*>(undoOrder.top()))
        member->undo();
}

void GCombinedActionProcessor::redo()
{
    if (GActionProcessorBase* member = static_cast<GActionProcessorBase*>(redoOrder.top()))
        member->redo();
}

GAction* GCombinedActionProcessor::getUndoAction()
{
    GActionProcessorBase* member = static_cast<GActionProcessorBase*>(undoOrder.top());
    return member ? member->getUndoAction() : nullptr;
}

GAction* GCombinedActionProcessor::getRedoAction()
{
    GActionProcessorBase* member = static_cast<GActionProcessorBase*>(redoOrder.top());
    return member ? member->getRedoAction() : nullptr;
}

void GCombinedActionProcessor::clear()
{
    for (const CmLinkedList::Node* node = members.getHead(); node; node = node->next)
        memberOf(node)->clear();
    // Emptied outright, so the end state does not depend on a kCleared message from each member.
    undoOrder.removeAll();
    redoOrder.removeAll();
}

bool GCombinedActionProcessor::removeActionsWith(CmObject* executor)
{
    bool removed = false;
    // No early return: one executor may have actions in several members. removeAction stops at the
    // first success instead.
    for (const CmLinkedList::Node* node = members.getHead(); node; node = node->next)
        if (memberOf(node)->removeActionsWith(executor))
            removed = true;
    return removed;
}

bool GCombinedActionProcessor::removeAction(GAction* action)
{
    for (const CmLinkedList::Node* node = members.getHead(); node; node = node->next)
        if (memberOf(node)->removeAction(action))
            return true;
    return false;
}

GAction* GCombinedActionProcessor::findAction(const GActionFilter& filter)
{
    // Member order decides, not recency: with matches in two members, the one added first wins
    // even if the other recorded later.
    for (const CmLinkedList::Node* node = members.getHead(); node; node = node->next)
        if (GAction* found = memberOf(node)->findAction(filter))
            return found;
    return nullptr;
}

GAction* GCombinedActionProcessor::findTopAction(const GActionFilter& filter)
{
    for (const CmLinkedList::Node* node = members.getHead(); node; node = node->next)
        if (GAction* found = memberOf(node)->findTopAction(filter))
            return found;
    return nullptr;
}

void GCombinedActionProcessor::setBusy(bool busy)
{
    for (const CmLinkedList::Node* node = members.getHead(); node; node = node->next)
        memberOf(node)->setBusy(busy);
}

bool GCombinedActionProcessor::isBusy()
{
    for (const CmLinkedList::Node* node = members.getHead(); node; node = node->next)
        if (memberOf(node)->isBusy())
            return true;
    return false;
}

void GCombinedActionProcessor::setActive(bool active, bool notify)
{
    for (const CmLinkedList::Node* node = members.getHead(); node; node = node->next)
        memberOf(node)->setActive(active, notify);
    setActiveFlag(active, notify);
}

void GCombinedActionProcessor::update(CmObject* subject, int32_t message)
{
    GActionProcessorBase* member = cmCast<GActionProcessorBase>(subject);
    if (!member)
        return;
    // Example: A records, then B, so undoOrder is B, A from the top. Undo goes to B, whose kUndone
    // puts B on redoOrder and leaves A in undoOrder. If A now records, redoOrder is emptied and
    // undoOrder is A, A.
    switch (message)
    {
        case kRecorded:
            // A new action ends redo for the whole group, not just for its recorder. The menus are
            // refreshed here even while this processor is inactive, unlike in the other cases.
            redoOrder.removeAll();
            undoOrder.push(member);
            postUpdateEditMenus();
            break;
        case kUndone:
            redoOrder.push(member);
            undoOrder.removeObject(member);
            if (isActive())
                postUpdateEditMenus();
            break;
        case kRedone:
            undoOrder.push(member);
            redoOrder.removeObject(member);
            if (isActive())
                postUpdateEditMenus();
            break;
        case kCleared:
            // An entry left behind would send undo or redo to a member with nothing to give; the
            // order of the other members stays.
            removeEvery(undoOrder, member);
            removeEvery(redoOrder, member);
            if (isActive())
                postUpdateEditMenus();
            break;
        default:
            break;
    }
}
