/*
 * Keeps selected objects in a linked list without owning them. Each change updates the list first,
 * then the inherited size, then announces the change, so size and list agree when the notice goes
 * out.
 */
#include "appframework/application/gselectionlist.h"

CM_DEFINE_CLASS(GSelectionList, GSelection)

GSelectionList::GSelectionList(const GSelectionList& other) : GSelection(other)
{
    // Set before the objects are added, so the copy holds them without owning them, like the
    // original.
    items.setOwnership(kNotOwned);
    items.addAll(other.items);
}

GSelectionList::~GSelectionList()
{
    items.removeAll();
}

bool GSelectionList::add(CmObject* object)
{
    if (!object || containsEqual(object))
        return false;
    if (!items.append(object))
        return false;
    ++size;
    announceChange();
    return true;
}

bool GSelectionList::remove(const CmObject* object)
{
    if (!object || !items.removeObject(object))
        return false;
    --size;
    announceChange();
    return true;
}

bool GSelectionList::removeAtIterator(CmIterator& iterator)
{
    // Goes through remove(), so the count and the notice are handled in one place.
    return remove(iterator.current());
}

bool GSelectionList::clear()
{
    items.removeAll();
    size = 0;
    announceChange();
    return true;
}

bool GSelectionList::containsEqual(const CmObject* object) const
{
    return object && items.contains(object);
}

CmIterator* GSelectionList::newIterator() const
{
    return items.newIterator();
}
