/*
 * Keeps the registered creators in two separate linked lists, one for each entry class. The public
 * static functions only choose the entry type; the templates above them append, search from the
 * head, or remove.
 */
#include "gui/skinbuilder/uskinclass.h"

#include "base/containers/lists/cmilinkedlist.h"
#include "base/object/cmcast.h"

CM_DEFINE_CLASS(UControlClass, CmILink)
CM_DEFINE_CLASS(UViewClass, CmILink)

namespace
{
// Mode 1: the list releases its entries when it is destroyed at exit.
template<class Entry>
CmILinkedList& classList()
{
    // Each Entry type gets its own list, constructed on first use, so a registration during static
    // initialisation finds it ready.
    static CmILinkedList list;
    return list;
}

template<class Entry>
bool addEntry(const char* name, SkinViewCreator creator)
{
    CmILinkedList& list = classList<Entry>();
    list.setOwnership(1);
    Entry* entry = new Entry(name, creator);
    if (list.append(entry))
        return true;
    // The list did not take the entry, so the reference from new is dropped here.
    entry->release();
    return false;
}

template<class Entry>
Entry* findEntry(const char* name)
{
    if (!name)
        return nullptr;
    for (CmILink* link = classList<Entry>().getHead(); link; link = link->getNext())
        if (Entry* entry = cmCast<Entry>(link); entry && entry->getName() == name)
            return entry;
    return nullptr;
}

template<class Entry>
bool removeEntry(const char* name, SkinViewCreator creator)
{
    if (!name)
        return false;
    CmILinkedList& list = classList<Entry>();
    // Name and creator must both match: with "A"/f and then "A"/g registered, removing "A"/g
    // passes over the first entry. The loop returns at once, so a removed link is never followed.
    for (CmILink* link = list.getHead(); link; link = link->getNext())
        if (Entry* entry = cmCast<Entry>(link); entry && entry->getName() == name && entry->getCreator() == creator)
            return list.removeLink(entry);
    return false;
}
}  // namespace

bool UControlClass::add(const char* name, SkinViewCreator creator)
{
    return addEntry<UControlClass>(name, creator);
}

UControlClass* UControlClass::find(const char* name)
{
    return findEntry<UControlClass>(name);
}

bool UControlClass::remove(const char* name, SkinViewCreator creator)
{
    return removeEntry<UControlClass>(name, creator);
}

bool UViewClass::add(const char* name, SkinViewCreator creator)
{
    return addEntry<UViewClass>(name, creator);
}

UViewClass* UViewClass::find(const char* name)
{
    return findEntry<UViewClass>(name);
}

bool UViewClass::remove(const char* name, SkinViewCreator creator)
{
    return removeEntry<UViewClass>(name, creator);
}
