/*
 * Enters a hook in two lists of a hook set when it is built with a function, and takes it out when
 * it is destroyed. Running and discarding work on `postInitializers` alone;
 * `registeredPostInitializers` is filled here but not run. The overloads without a set pass on the
 * global one.
 */
#include "base/hooks/fpostinitializer.h"

#include "base/hooks/fhooklists.h"

FPostInitializer::FPostInitializer(Function function, void* value)
    : FPostInitializer(function, value, getGlobalHookLists())
{
}

FPostInitializer::FPostInitializer(Function function, void* value, FHookLists& lists)
    : function(function), value(value), joined(&lists)
{
    appendHook(lists.postInitializers, this);
    appendHook(lists.registeredPostInitializers, this);
}

FPostInitializer::~FPostInitializer()
{
    leaveHookLists(joined, this);
}

// Leaves `joined` at its null default, so the destructor of a clone names no set to leave.
FPostInitializer::FPostInitializer(const FPostInitializer& other)
    : CmObject(other), function(other.function), value(other.value)
{
}

bool FPostInitializer::isClass(const char* className) const
{
    return isSameName("FPostInitializer", className);
}

bool FPostInitializer::isKindOf(const char* className) const
{
    return isSameName("FPostInitializer", className) || CmObject::isKindOf(className);
}

bool runPostInitializers(FHookLists& lists)
{
    // The cast is unchecked and relies on this list holding nothing but post-initializers, which
    // is what the constructor appends.
    return runHookChain(lists.postInitializers,
                        [](const CmObject* hook) { return static_cast<const FPostInitializer*>(hook)->call(); });
}

bool runPostInitializers()
{
    return runPostInitializers(getGlobalHookLists());
}

void discardPostInitializers(FHookLists& lists)
{
    discardHookList(lists.postInitializers);
}

void discardPostInitializers()
{
    discardPostInitializers(getGlobalHookLists());
}
