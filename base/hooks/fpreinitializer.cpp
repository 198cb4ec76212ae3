/*
 * Keeps pre-initializers sorted by ascending priority, so that running them is a plain walk from
 * the head of the list. The sorting happens once, as a hook joins: it is compared with the hooks
 * already there and inserted at its place. Each hook goes into a list to be run and a registered
 * list; running and discarding use the first alone.
 */
#include "base/hooks/fpreinitializer.h"

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/fhooklists.h"

FPreInitializer::FPreInitializer(Function function, const char* name, int32_t priority)
    : FPreInitializer(function, name, priority, getGlobalHookLists())
{
}

FPreInitializer::FPreInitializer(Function function, const char* name, int32_t priority, FHookLists& lists)
    : function(function), name(name), priority(priority), joined(&lists)
{
    join(lists);
}

FPreInitializer::~FPreInitializer()
{
    leaveHookLists(joined, this);
}

// `joined` stays null, so a copy can be destroyed without touching the lists of the original.
FPreInitializer::FPreInitializer(const FPreInitializer& other)
    : CmObject(other), function(other.function), name(other.name), priority(other.priority)
{
}

bool FPreInitializer::isClass(const char* className) const
{
    return isSameName("FPreInitializer", className);
}

bool FPreInitializer::isKindOf(const char* className) const
{
    return isSameName("FPreInitializer", className) || CmObject::isKindOf(className);
}

int32_t FPreInitializer::compare(const CmObject& other) const
{
    // This test by name guards the static_cast below, since another kind of object has no priority
    // to read.
    if (!other.isKindOf("FPreInitializer"))
        return CmObject::compare(other);
    const int32_t otherPriority = static_cast<const FPreInitializer&>(other).priority;
    if (priority == otherPriority)
        return 0;
    // Comparing instead of subtracting keeps priorities far apart, such as INT32_MAX and -1, from
    // overflowing.
    return priority > otherPriority ? 1 : -1;
}

void FPreInitializer::join(FHookLists& lists)
{
    insertInto(lists.preInitializers);
    insertInto(lists.registeredPreInitializers);
}

void FPreInitializer::insertInto(CmLinkedList*& list)
{
    // Behind every hook whose priority is less than or equal to this one's,
    // so equal priorities keep the order of construction.
    if (!list)
    {
        appendHook(list, this);
        return;
    }
    int32_t index = 0;
    // With priorities 0, 5, 5, 10 in the list, a new 5 passes indexes 0 to 2 and stops at the 10,
    // so it goes in at 3. A new 20 stops nowhere and goes in at 4, behind the last.
    for (const CmLinkedList::Node* node = list->getHead(); node; node = node->next, index++)
    {
        if (compare(*node->element) < 0)
            break;
    }
    list->insertAt(index, this);
}

bool runPreInitializers(FHookLists& lists)
{
    return runHookChain(lists.preInitializers,
                        [](const CmObject* hook) { return static_cast<const FPreInitializer*>(hook)->call(); });
}

bool runPreInitializers()
{
    return runPreInitializers(getGlobalHookLists());
}

void discardPreInitializers(FHookLists& lists)
{
    discardHookList(lists.preInitializers);
}

void discardPreInitializers()
{
    discardPreInitializers(getGlobalHookLists());
}
