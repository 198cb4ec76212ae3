/*
 * Keeps the selected tree entries in a linked list, beside the element count in size. Each
 * successful change follows the same order: list first, then size, then the announcement, so a
 * listener that is told finds both already up to date. Lookups accept an entry or its data object,
 * but removal takes only the entry itself.
 */
#include "appframework/trees/gtreeselection.h"

#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeselectioniterator.h"
#include "base/object/cmcast.h"

CM_DEFINE_CLASS(GTreeSelection, GSelection)

GTreeSelection::GTreeSelection(CmObject* viewer) : GSelection(viewer) {}

GTreeSelection::GTreeSelection(const GTreeSelection& other) : GSelection(other)
{
    // The base copy already brings the count, so the entries go straight into the list; using add
    // would count them a second time and announce them.
    entries.appendAll(other.entries);
}

GTreeSelection::~GTreeSelection()
{
    entries.removeAll();
}

bool GTreeSelection::add(CmObject* entry)
{
    // Asks the list rather than this class's contains, which would also match data objects. With
    // notices off the scan is skipped, and callers have to avoid duplicates themselves.
    if (!entry || (isNotifying() && entries.contains(entry)))
        return false;
    if (!entries.append(entry))
        return false;
    ++size;
    announceChange();
    return true;
}

bool GTreeSelection::remove(const CmObject* entry)
{
    if (!entry || !entries.removeObject(entry))
        return false;
    --size;
    announceChange();
    return true;
}

bool GTreeSelection::removeAtIterator(CmIterator& iterator)
{
    return remove(iterator.current());
}

bool GTreeSelection::clear()
{
    if (size <= 0)
        return false;
    entries.removeAll();
    size = 0;
    announceChange();
    return true;
}

bool GTreeSelection::contains(const CmObject* object) const
{
    if (!object)
        return false;
    for (const CmLinkedList::Node* node = entries.getHead(); node; node = node->next)
    {
        if (node->element == object)
            return true;
        // Elements are stored as plain CmObject pointers, so the cast is checked before the data
        // object is compared.
        const GTreeEntry* entry = cmCast<GTreeEntry>(node->element);
        if (entry && entry->getDataObject() == object)
            return true;
    }
    return false;
}

CmIterator* GTreeSelection::newIterator() const
{
    return new GTreeSelectionIterator(this);
}

CmIterator* GTreeSelection::newEntryIterator() const
{
    return entries.newIterator();
}
