#pragma once

class CmLinkedList;
class CmObject;

// The four hook lists of one program and the record that the initializers
// ran. Each list holds its hooks without counting references (the hooks are
// static objects), is created by the first hook of its kind and is gone again
// (null) once it has been run or discarded, so each chain runs at most once
// until restoreHookLists gives it its registered hooks back.
//
// The program's own lists are the global ones (getGlobalHookLists); the run,
// discard and start-up functions also take a set of their own, which keeps
// private hook chains (tests, a host that loads the library twice) apart
// from the global hooks.
struct FHookLists
{
    constexpr FHookLists() = default;
    FHookLists(const FHookLists&) = delete;
    FHookLists& operator=(const FHookLists&) = delete;
    // Deletes the lists, never the hooks.
    ~FHookLists();

    CmLinkedList* preInitializers = nullptr;
    CmLinkedList* initializers = nullptr;
    CmLinkedList* postInitializers = nullptr;
    CmLinkedList* terminators = nullptr;
    // Set by runInitializers, also when it fails; cleared by
    // restoreHookLists.
    bool initializersRan = false;
    // Every hook that joined the lists above, in the same order; these are
    // never run or discarded, so the hooks as the program registered them
    // stay known (restoreHookLists, the start-up tables).
    CmLinkedList* registeredPreInitializers = nullptr;
    CmLinkedList* registeredInitializers = nullptr;
    CmLinkedList* registeredPostInitializers = nullptr;
    CmLinkedList* registeredTerminators = nullptr;
};

// Constant-initialised, so hooks of any source file may join it during static
// initialisation.
FHookLists& getGlobalHookLists();

// Appends a hook to a list, creating the list (ownership mode 0) when needed.
void appendHook(CmLinkedList*& list, CmObject* hook);
// Calls the hooks of the list in order while each returns true, then
// deletes the list and sets it to null. True when every hook returned true
// (or there was no list).
bool runHookChain(CmLinkedList*& list, bool (*callHook)(const CmObject* hook));
// Deletes a list without running it and sets it to null.
void discardHookList(CmLinkedList*& list);
// Takes a hook that goes out of every list of the set (the hooks' destructors
// call it, so that no list keeps a hook that is gone); nothing for null.
void leaveHookLists(FHookLists* lists, CmObject* hook);
// Gives every list its registered hooks again, so that a later start-up (a
// second application object in one process) runs them once more, and clears
// initializersRan: the terminators run again only after the initializers
// did.
void restoreHookLists(FHookLists& lists);
