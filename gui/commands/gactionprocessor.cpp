/*
 * Records performed actions in two owning stacks and moves them across as steps are undone and
 * redone. addAction is the way in: it hands an action to the running macro, lets the previous step
 * absorb it, or pushes it after making room within the depth. undo and redo move one action at a
 * time and do nothing while the processor is busy. Removals and searches take the undo stack
 * before the redo stack.
 */
#include "gui/commands/gactionprocessor.h"

#include "gui/commands/gaction.h"
#include "gui/commands/gactionfilter.h"
#include "gui/commands/gapplicationhook.h"
#include "gui/commands/iactionhistorydialog.h"
#include "base/object/fclassregistry.h"
#include "base/hooks/fterminator.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/shell/ucontroller.h"

CM_DEFINE_CLASS(GActionProcessor, GActionProcessorBase)

namespace
{

GActionProcessor* defaultProcessor = nullptr;

FTerminator defaultProcessorTerminator(&GActionProcessor::releaseDefaultProcessor, "GActionProcessor");

GAction* actionOf(const CmLinkedList::Node* node)
{
    return static_cast<GAction*>(node->element);
}

}  // namespace

GActionProcessor::GActionProcessor()
{
    undoStack.setOwnership(CmContainer::kOwned);
    redoStack.setOwnership(CmContainer::kOwned);
}

GActionProcessor::GActionProcessor(const GActionProcessor& other)
    : GActionProcessorBase(other), undoStack(other.undoStack), redoStack(other.redoStack),
      lastActionTime(other.lastActionTime), ownUndoDepth(other.ownUndoDepth)
{
}

GActionProcessor::~GActionProcessor()
{
    undoStack.removeAll();
    redoStack.removeAll();
}

GActionProcessor* GActionProcessor::getDefaultProcessor()
{
    if (!defaultProcessor)
        defaultProcessor = new GActionProcessor;
    return defaultProcessor;
}

GActionProcessor* GActionProcessor::existingDefaultProcessor()
{
    // No processor is made here, so the base destructor can ask whether it is the default one
    // without bringing a new one to life.
    return defaultProcessor;
}

bool GActionProcessor::releaseDefaultProcessor()
{
    // The pointer stays set while the processor goes, so that its destructor
    // knows it is the default one.
    if (defaultProcessor)
        defaultProcessor->release();
    defaultProcessor = nullptr;
    return true;
}

int32_t GActionProcessor::getUndoDepth() const
{
    GApplicationHook* hook = GApplicationHook::get();
    return hook ? hook->getUndoDepth() : ownUndoDepth;
}

void GActionProcessor::addAction(GAction* action)
{
    if (!action || !action->isUndoable())
        return;
    // The recorded entry gets a reference of its own, which detach hands to the macro action or
    // the stack; the caller keeps its own.
    CmRef<GAction> held = CmRef<GAction>::retain(action);

    if (macroAction)
    {
        // Inside a macro none of the steps below apply: the action is neither united nor
        // announced, and the redo stack stays as it is.
        macroAction->addSubAction(held.detach());
        if (!macroProcessor)
            macroProcessor = this;
        return;
    }

    const uint32_t now = UController::milliseconds();
    GAction* previous = getUndoAction();
    // Unsigned difference: correct across the clock's wrap.
    if (previous && now - lastActionTime < kUniteWindow && action->getExecutor() && action->countSubActions(false) == 0)
    {
        CmRef<FMessage> unite = CmRef<FMessage>::adopt(new FMessage("UniteActions"));
        unite->setObject("Action", action, 0);
        unite->setObject("PrevAction", previous, 0);
        CmRef<CmObject> executor = CmRef<CmObject>::retain(action->getExecutor());
        if (executor->handleMessage(unite.get()) == 1)
        {
            // The window runs from the latest absorbed action, so actions at 0, 700 and 1400 can
            // all end in one step.
            lastActionTime = now;
            return;
        }
    }

    lastActionTime = now;
    redoStack.removeAll();
    // Room is made before the push: at depth 3 with three entries the oldest goes and the new one
    // brings the count back to 3. At depth 0 the stack is emptied and the push below is skipped;
    // -1 drops nothing.
    for (int32_t depth = getUndoDepth(); depth != -1 && !undoStack.isEmpty() && undoStack.getCount() >= depth;
         depth = getUndoDepth())
    {
        CmObject* oldest = undoStack.takeBottom();
        oldest->release();
    }
    if (getUndoDepth() != 0)
        undoStack.push(held.detach());

    if (isActive())
        postUpdateEditMenus();
    changed(kRecorded);
}

void GActionProcessor::undo()
{
    if (isBusy() || undoStack.isEmpty())
        return;
    // While the action reverts it is on neither stack, so searches and removals in the stacks do
    // not find it. Its reference moves along to the redo stack.
    GAction* action = static_cast<GAction*>(undoStack.pop());
    action->undo();
    redoStack.push(action);
    if (isActive())
        postUpdateEditMenus();
    changed(kUndone);
}

void GActionProcessor::redo()
{
    if (isBusy() || redoStack.isEmpty())
        return;
    // After undoing C and then B, B is on top here, so the steps come back in their first order.
    // The undo depth is not applied.
    GAction* action = static_cast<GAction*>(redoStack.pop());
    action->redo();
    undoStack.push(action);
    if (isActive())
        postUpdateEditMenus();
    changed(kRedone);
}

void GActionProcessor::clear()
{
    undoStack.removeAll();
    redoStack.removeAll();
    changed(kCleared);
}

bool GActionProcessor::removeActionsWith(CmObject* executor)
{
    bool removed = false;
    for (CmStack* stack : {&undoStack, &redoStack})
    {
        const CmLinkedList::Node* node = stack->getHead();
        while (node)
        {
            GAction* action = actionOf(node);
            // The next node is read first, since removeObject takes the current one out of the
            // list.
            node = node->next;
            if (action->containsExecutor(executor))
            {
                stack->removeObject(action);
                removed = true;
            }
        }
    }
    if (removed)
        announceRemoval();
    return true;
}

bool GActionProcessor::removeAction(GAction* action)
{
    if (!action)
        return false;
    // An action still being collected has not been announced as recorded, so its removal is
    // silent.
    if (macroAction && macroAction->removeSubAction(action))
        return true;
    if (!removeFrom(undoStack, action) && !removeFrom(redoStack, action))
        return false;
    announceRemoval();
    return true;
}

bool GActionProcessor::removeFrom(CmStack& stack, GAction* action)
{
    for (const CmLinkedList::Node* node = stack.getHead(); node; node = node->next)
    {
        GAction* entry = actionOf(node);
        if (entry == action)
            return stack.removeObject(entry);
        if (entry->removeSubAction(action))
        {
            // An entry left without executors would be an undo step without effect, so it goes
            // too. The walk must end here, as its node may be gone.
            if (!entry->hasExecutor())
                stack.removeObject(entry);
            return true;
        }
    }
    return false;
}

void GActionProcessor::announceRemoval()
{
    if (!isActive())
        return;
    postUpdateEditMenus();
    changed(kRemovedOrActivated);
}

GAction* GActionProcessor::findIn(const CmStack& stack, const GActionFilter& filter)
{
    for (const CmLinkedList::Node* node = stack.getHead(); node; node = node->next)
    {
        GAction* entry = actionOf(node);
        if (filter.matches(entry))
            return entry;
        if (GAction* found = entry->findSubAction(filter))
            return found;
    }
    return nullptr;
}

GAction* GActionProcessor::findTopIn(const CmStack& stack, const GActionFilter& filter)
{
    for (const CmLinkedList::Node* node = stack.getHead(); node; node = node->next)
    {
        GAction* entry = actionOf(node);
        // For an accepted action nested in an entry, findIn gives the nested one and this method
        // the entry that undo or redo would move.
        if (filter.matches(entry) || entry->findSubAction(filter))
            return entry;
    }
    return nullptr;
}

GAction* GActionProcessor::findAction(const GActionFilter& filter)
{
    if (macroAction)
        if (GAction* found = macroAction->findSubAction(filter))
            return found;
    if (GAction* found = findIn(undoStack, filter))
        return found;
    return findIn(redoStack, filter);
}

GAction* GActionProcessor::findTopAction(const GActionFilter& filter)
{
    if (GAction* found = findTopIn(undoStack, filter))
        return found;
    return findTopIn(redoStack, filter);
}

GAction* GActionProcessor::getUndoAction()
{
    return static_cast<GAction*>(undoStack.top());
}

GAction* GActionProcessor::getRedoAction()
{
    return static_cast<GAction*>(redoStack.top());
}

void GActionProcessor::showHistory()
{
    if (undoStack.isEmpty() && redoStack.isEmpty())
        return;
    FClassRegistry* registry = FClassRegistry::getInstance();
    CmObject* made = registry ? registry->createInstance(IActionHistoryDialog::kClassName) : nullptr;
    if (!made)
        return;
    // An object registered under the name but of another class is released at once.
    if (auto* dialog = dynamic_cast<IActionHistoryDialog*>(made))
        dialog->runHistory(this);
    else
        made->release();
}
