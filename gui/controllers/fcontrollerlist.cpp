/*
 * Keeps sub-controllers as entries in a linked list and answers lookups and messages by walking it
 * from the head. Plain names are compared entry by entry; with path lookup on, a dotted name goes
 * to findByPath, which calls getSubController for each piece on the controller that the piece
 * before gave. The entries carry the references, so the list itself never retains or releases a
 * controller.
 */
#include "gui/controllers/fcontrollerlist.h"

#include <cstring>

#include "base/text/cmstring.h"
#include "gui/controllers/fcontrollerentry.h"

FControllerList::FControllerList()
{
    // Owned entries are destroyed on removal and with the list, which is what releases their
    // controllers.
    entries.setOwnership(CmContainer::kOwned);
}

FControllerList::FControllerList(const FControllerList& other) : IController(other), pathLookup(other.pathLookup)
{
    entries.setOwnership(CmContainer::kOwned);
    for (const CmLinkedList::Node* node = other.entries.getHead(); node; node = node->next)
        entries.append(new FControllerEntry(*static_cast<const FControllerEntry*>(node->element)));
}

IController* FControllerList::addController(const char* name, IController* controller)
{
    entries.append(new FControllerEntry(name, controller));
    return controller;
}

void FControllerList::removeController(IController* controller)
{
    for (const CmLinkedList::Node* node = entries.getHead(); node; node = node->next)
    {
        FControllerEntry* entry = static_cast<FControllerEntry*>(node->element);
        if (entry->getController() == controller)
        {
            entries.removeObject(entry);
            // The walk must end here: the node just removed cannot be stepped from.
            return;
        }
    }
}

FControllerEntry* FControllerList::entryAt(int32_t index) const
{
    return static_cast<FControllerEntry*>(entries.at(index));
}

IController* FControllerList::getControllerAt(int32_t index) const
{
    FControllerEntry* entry = entryAt(index);
    return entry ? entry->getController() : nullptr;
}

int32_t FControllerList::handleMessage(FMessage* message)
{
    // Stops a sub-controller that passes its message back to the list from recursing without end.
    if (dispatching)
        return 0;
    dispatching = true;
    int32_t answer = 0;
    for (const CmLinkedList::Node* node = entries.getHead(); node; node = node->next)
    {
        IController* controller = static_cast<FControllerEntry*>(node->element)->getController();
        const int32_t result = controller ? controller->handleMessage(message) : 0;
        if (result == 1)
        {
            answer = 1;
            break;
        }
        // Answers 2, 0 give 2; answers 2, 1 give 1, and later entries are not asked.
        if (result == 2)
            answer = 2;
    }
    dispatching = false;
    return answer;
}

IController* FControllerList::findByPath(const char* path)
{
    CmLinkedList pieces;
    if (splitString(path, pieces, '.', true) == 0)
        return nullptr;
    IController* found = this;
    // A piece holds no dot, so looking up the first one in this list does not lead back here.
    for (const CmLinkedList::Node* node = pieces.getHead(); node && found; node = node->next)
        found = found->getSubController(static_cast<CmString*>(node->element)->text());
    return found;
}

IController* FControllerList::getSubController(const char* name)
{
    if (!name || !*name)
        return nullptr;
    if (pathLookup && std::strchr(name, '.'))
        if (IController* found = findByPath(name))
            return found;
    for (const CmLinkedList::Node* node = entries.getHead(); node; node = node->next)
    {
        FControllerEntry* entry = static_cast<FControllerEntry*>(node->element);
        if (entry->getName().compareCString(name, 0) == 0)
            return entry->getController();
    }
    return nullptr;
}
