/*
 * Registers start-up hooks and runs them so that named predecessors come first. Each hook joins a
 * working list, which a run uses up, and a registered list, which a run leaves alone.
 * runInitializers passes over the working list repeatedly, recording successful hooks in done and
 * carrying the others over in waiting, until all have run or one fails.
 */
#include "base/hooks/finitializer.h"

#include <cstring>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/fhooklists.h"

CM_DEFINE_CLASS(FInitializer, CmObject)

FInitializer::FInitializer(Function function, const char* name, const char* predecessor)
    : FInitializer(function, name, predecessor, getGlobalHookLists())
{
}

// The hook keeps a pointer to lists for its destructor, so the set must outlive the hook.
FInitializer::FInitializer(Function function, const char* name, const char* predecessor, FHookLists& lists)
    : function(function), name(name), predecessor(predecessor), joined(&lists)
{
    appendHook(lists.initializers, this);
    appendHook(lists.registeredInitializers, this);
}

FInitializer::~FInitializer()
{
    leaveHookLists(joined, this);
}

namespace
{

int compareNames(const char* a, const char* b)
{
    // A null name counts as an empty one, since strcmp does not accept null.
    return std::strcmp(a ? a : "", b ? b : "");
}

bool hasRun(const CmLinkedList& done, const char* name)
{
    // Matches by name, so with duplicate names the first one to succeed satisfies the hooks
    // waiting for it.
    for (const CmLinkedList::Node* node = done.getHead(); node; node = node->next)
        if (compareNames(static_cast<const FInitializer*>(node->element)->getName(), name) == 0)
            return true;
    return false;
}

}  // namespace

int32_t FInitializer::compare(const CmObject& other) const
{
    if (!other.isKindOf("FInitializer"))
        return CmObject::compare(other);
    const FInitializer& hook = static_cast<const FInitializer&>(other);
    // The other hook's predecessor takes precedence. A result of 0 can therefore mean that this
    // hook is the other's predecessor, not that they are equal.
    if (hook.predecessor)
        return compareNames(hook.predecessor, name);
    if (predecessor)
        return compareNames(predecessor, hook.name);
    return compareNames(hook.name, name);
}

bool runInitializers(FHookLists& lists)
{
    lists.initializersRan = true;
    CmLinkedList*& list = lists.initializers;
    if (!list)
        return true;
    CmLinkedList done;  // mode 0, like the hook list
    CmLinkedList waiting;
    bool forced = false;
    bool result = true;
    for (;;)
    {
        waiting.removeAll();
        for (const CmLinkedList::Node* node = list->getHead(); node && result; node = node->next)
        {
            FInitializer* hook = static_cast<FInitializer*>(node->element);
            // For A after B, B after C, listed A, B, C, the passes run C, then B, then A.
            if (forced || !hook->getPredecessor() || hasRun(done, hook->getPredecessor()))
            {
                result = hook->call();
                if (result)
                    done.append(hook);
            }
            else
            {
                waiting.append(hook);
            }
        }
        if (!result || waiting.isEmpty())
            break;
        // Every unforced pass either shortens the list or switches to forced mode, which leaves
        // nothing waiting, so the loop ends.
        if (waiting.getCount() == list->getCount())
        {
            forced = true;  // no hook could run in this pass
        }
        else
        {
            list->removeAll();
            list->appendAll(waiting);
        }
    }
    // Also reached after a failure, so hooks that had not run yet are dropped from the working
    // list.
    discardHookList(list);
    return result;
}

bool runInitializers()
{
    return runInitializers(getGlobalHookLists());
}

void discardInitializers(FHookLists& lists)
{
    // The registered list stays, so restoreHookLists can bring the hooks back.
    discardHookList(lists.initializers);
}

void discardInitializers()
{
    discardInitializers(getGlobalHookLists());
}
