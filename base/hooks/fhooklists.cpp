#include "base/hooks/fhooklists.h"

#include <initializer_list>

#include "base/containers/lists/cmlinkedlist.h"

namespace
{
constinit FHookLists globalHookLists;
}

FHookLists::~FHookLists()
{
    for (CmLinkedList** list :
         {&preInitializers, &initializers, &postInitializers, &terminators, &registeredPreInitializers,
          &registeredInitializers, &registeredPostInitializers, &registeredTerminators})
        discardHookList(*list);
}

FHookLists& getGlobalHookLists()
{
    return globalHookLists;
}

void appendHook(CmLinkedList*& list, CmObject* hook)
{
    if (!list)
        list = new CmLinkedList;  // mode 0: the hooks are not counted
    list->append(hook);
}

void discardHookList(CmLinkedList*& list)
{
    delete list;
    list = nullptr;
}

bool runHookChain(CmLinkedList*& list, bool (*callHook)(const CmObject* hook))
{
    if (!list)
        return true;
    bool result = true;
    for (const CmLinkedList::Node* node = list->getHead(); node && result; node = node->next)
        result = callHook(node->element);
    discardHookList(list);
    return result;
}

namespace
{

// The list becomes the registered hooks again: a hook made after its list
// ran started a list of its own, which must not hide the others.
void restoreHookList(CmLinkedList*& list, const CmLinkedList* registered)
{
    discardHookList(list);
    if (registered)
        list = new CmLinkedList(*registered);
}

}  // namespace

void restoreHookLists(FHookLists& lists)
{
    restoreHookList(lists.preInitializers, lists.registeredPreInitializers);
    restoreHookList(lists.initializers, lists.registeredInitializers);
    restoreHookList(lists.postInitializers, lists.registeredPostInitializers);
    restoreHookList(lists.terminators, lists.registeredTerminators);
    // The restored chains have not run: their terminators wait for the
    // initializers of this start-up, not of an earlier one.
    lists.initializersRan = false;
}

void leaveHookLists(FHookLists* lists, CmObject* hook)
{
    if (!lists)
        return;
    for (CmLinkedList* list : {lists->preInitializers, lists->initializers, lists->postInitializers, lists->terminators,
                               lists->registeredPreInitializers, lists->registeredInitializers,
                               lists->registeredPostInitializers, lists->registeredTerminators})
        if (list)
            while (list->removeObject(hook))
            {
            }
}
