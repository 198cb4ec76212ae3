/*
 * Runs a list of sub-executors as if they were one executor: forwards for execute and redo,
 * backwards for undo, so later work is reverted before the work it builds on. execute also decides
 * what stays in the list, and undo and redo rely on that selection. The list owns a reference on
 * each sub-executor, so code that adds one must hand a reference over. State changes, searches and
 * removal reach nested macro executors by recursion.
 */
#include "gui/commands/gmacroexecutor.h"

#include <cstring>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/commands/gaction.h"

CM_DEFINE_CLASS(GMacroExecutor, GExecutor)

namespace
{

GExecutor* executorOf(const CmDLinkedList::Node* node)
{
    return static_cast<GExecutor*>(node->element);
}

}  // namespace

GMacroExecutor::GMacroExecutor()
{
    executors.setOwnership(CmContainer::kOwned);
}

GMacroExecutor::GMacroExecutor(GAction& action) : GMacroExecutor()
{
    GExecutor* current = cmCast<GExecutor>(action.getObject("Executor"));
    // An action without a finished executor is left as it is, and this macro executor stays empty
    // in state new.
    if (!current || current->getState() != kDone)
        return;
    storeState(kDone);
    // Only the undoable bit is taken over: from the initial flags 3, a current executor without
    // that bit gives (3 & ~2) | 0 = 1.
    setFlags(uint16_t((getFlags() & ~kUndoable) | (current->getFlags() & kUndoable)));
    // The list needs its reference before the attribute goes, or removing the attribute could
    // release the last one and destroy current.
    current->addRef();
    executors.append(current);
    action.removeAttribute("Executor");
    addRef();
    action.setObject("Executor", this, true);
}

GMacroExecutor::GMacroExecutor(const GMacroExecutor& other) : GExecutor(other), executors(other.executors) {}

GMacroExecutor::~GMacroExecutor() = default;

bool GMacroExecutor::getDescription(FString& text)
{
    int32_t pieces = 0;
    for (const CmDLinkedList::Node* node = executors.getHead(); node; node = node->next)
    {
        // A fresh text for each sub-executor keeps the separator out when one has nothing to say:
        // "Cut", nothing and "Paste" give "Cut, Paste".
        FString piece("");
        if (!executorOf(node)->getDescription(piece))
            continue;
        if (pieces > 0)
            text.appendCString(", ");
        text.appendString(piece);
        if (++pieces == kMaxDescribed)
        {
            text.appendCString("...");
            return true;
        }
    }
    return pieces > 0;
}

bool GMacroExecutor::containsKindOf(const char* className)
{
    if (isKindOf(className))
        return true;
    for (const CmDLinkedList::Node* node = executors.getHead(); node; node = node->next)
        if (executorOf(node)->containsKindOf(className))
            return true;
    return false;
}

void GMacroExecutor::execute()
{
    const CmDLinkedList::Node* node = executors.getHead();
    while (node)
    {
        GExecutor* sub = executorOf(node);
        // Fetched in advance, because removeObject below can take this node out of the list.
        const CmDLinkedList::Node* following = node->next;
        sub->execute();
        // The field alone: a nested macro executor's own sub-executors keep
        // their states.
        sub->storeState(kDone);
        if (sub->hasFailed())
        {
            // Roll back what ran before it, nearest first; it and those after
            // it are not undone.
            for (const CmDLinkedList::Node* back = node->previous; back; back = back->previous)
            {
                executorOf(back)->undo();
                executorOf(back)->setState(kUndone);
            }
            // Flags 3 become (3 | 4) & ~2 = 5, so handleMessage does not mark the action undoable.
            // Emptying the list then keeps a later undo from reverting the rolled-back work a
            // second time.
            setFlags(uint16_t((getFlags() | kFailed) & ~kUndoable));
            executors.removeAll();
            return;
        }
        // A sub-executor that cannot be undone leaves the list after its run, so neither undo,
        // redo nor the rollback of a later failure meets it.
        if (!sub->isUndoable())
            executors.removeObject(sub);
        node = following;
    }
    // This also covers a macro executor that had no sub-executors to begin with.
    if (executors.isEmpty())
        setFlags(uint16_t(getFlags() & ~kUndoable));
}

void GMacroExecutor::undo()
{
    for (const CmDLinkedList::Node* node = executors.getTail(); node; node = node->previous)
    {
        executorOf(node)->undo();
        executorOf(node)->setState(kUndone);
    }
}

void GMacroExecutor::redo()
{
    for (const CmDLinkedList::Node* node = executors.getHead(); node; node = node->next)
    {
        // Calls redo rather than execute, so a sub-executor's own override of redo takes effect.
        executorOf(node)->redo();
        executorOf(node)->setState(kDone);
    }
}

bool GMacroExecutor::unite(GExecutor* later)
{
    GMacroExecutor* other = cmCast<GMacroExecutor>(later);
    if (!other || other->executors.getCount() != executors.getCount())
        return false;
    const CmDLinkedList::Node* mine = executors.getHead();
    const CmDLinkedList::Node* theirs = other->executors.getHead();
    for (; mine && theirs; mine = mine->next, theirs = theirs->next)
    {
        // handleMessage compared only the classes of the two macro executors, so each pair inside
        // needs its own check.
        if (std::strcmp(executorOf(mine)->getClassName(), executorOf(theirs)->getClassName()) != 0)
            return false;
        if (!executorOf(mine)->unite(executorOf(theirs)))
            return false;
    }
    return true;
}

void GMacroExecutor::setState(int16_t newState)
{
    GExecutor::setState(newState);
    // The call is virtual, so a nested macro executor passes the state on to its own list.
    for (const CmDLinkedList::Node* node = executors.getHead(); node; node = node->next)
        executorOf(node)->setState(newState);
}

bool GMacroExecutor::addExecutor(GExecutor* executor)
{
    // The list takes over the caller's reference.
    return executors.append(executor);
}

bool GMacroExecutor::executeAndAdd(GExecutor* executor)
{
    // Adopting first uses up the caller's reference on every path: the early returns release it,
    // and success passes it to the list.
    CmRef<GExecutor> held = CmRef<GExecutor>::adopt(executor);
    if (!executor || getState() != kDone)
        return false;
    executor->execute();
    executor->setState(kDone);
    // False here does not mean that nothing ran: the executor has done its work but is not kept.
    if (!executor->isUndoable())
        return false;
    return executors.append(held.detach());
}

bool GMacroExecutor::removeExecutor(GExecutor* executor)
{
    if (!executor)
        return false;
    if (executors.contains(executor))
        return executors.removeObject(executor);
    // Not a direct entry, so nested macro executors are searched depth first until one of them
    // removes it.
    for (const CmDLinkedList::Node* node = executors.getHead(); node; node = node->next)
        if (GMacroExecutor* nested = cmCast<GMacroExecutor>(executorOf(node)))
            if (nested->removeExecutor(executor))
                return true;
    return false;
}

bool GMacroExecutor::containsExecutor(const GExecutor* executor) const
{
    if (!executor)
        return false;
    if (executors.contains(executor))
        return true;
    // Searches in the same order as removeExecutor, direct entries before nested ones.
    for (const CmDLinkedList::Node* node = executors.getHead(); node; node = node->next)
        if (const GMacroExecutor* nested = cmCast<GMacroExecutor>(executorOf(node)))
            if (nested->containsExecutor(executor))
                return true;
    return false;
}
