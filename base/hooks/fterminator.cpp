/*
 * Collects shut-down hooks in a hook set and runs them in list order, provided that the set's
 * `initializersRan` flag is set. The list is discarded after a run whether or not the hooks were
 * called.
 */
#include "base/hooks/fterminator.h"

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/fhooklists.h"

CM_DEFINE_CLASS(FTerminator, CmObject)

FTerminator::FTerminator(Function function, const char* name) : FTerminator(function, name, getGlobalHookLists()) {}

FTerminator::FTerminator(Function function, const char* name, FHookLists& lists)
    : name(name), function(function), joined(&lists)
{
    appendHook(lists.terminators, this);
    appendHook(lists.registeredTerminators, this);
}

FTerminator::~FTerminator()
{
    leaveHookLists(joined, this);
}

bool runTerminators(FHookLists& lists)
{
    // A reference to the set's own pointer, so the discard at the end acts on the set and not on a
    // local copy.
    CmLinkedList*& list = lists.terminators;
    if (!list)
        return true;
    bool result = false;
    if (lists.initializersRan)
    {
        // Each call overwrites the result, so hooks returning false and then true give true; an
        // empty list keeps this initial true.
        result = true;
        for (const CmLinkedList::Node* node = list->getHead(); node; node = node->next)
            result = static_cast<const FTerminator*>(node->element)->call();
    }
    discardHookList(list);
    return result;
}

bool runTerminators()
{
    return runTerminators(getGlobalHookLists());
}

void discardTerminators(FHookLists& lists)
{
    discardHookList(lists.terminators);
}

void discardTerminators()
{
    discardTerminators(getGlobalHookLists());
}
