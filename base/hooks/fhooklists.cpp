#include "base/hooks/fhooklists.h"

#include "base/containers/lists/cmlinkedlist.h"

namespace
{
constinit FHookLists globalHookLists;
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
