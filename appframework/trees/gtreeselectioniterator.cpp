/*
 * Wraps a plain iterator over the selected entries and translates each element on its way out.
 * Position and end are kept by the inner iterator alone; nothing is cached, so the informer is
 * asked again on every call.
 */
#include "appframework/trees/gtreeselectioniterator.h"

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeinformerbase.h"
#include "appframework/trees/gtreeselection.h"
#include "base/object/cmcast.h"

namespace
{
CmObject* standIn(CmObject* element)
{
    GTreeEntry* entry = cmCast<GTreeEntry>(element);
    // Elements that are not tree entries, or have no data object, pass through unchanged.
    if (!entry || !entry->getDataObject())
        return element;
    GTree* tree = entry->getTree();
    // The entry may have no tree and the tree no informer; both cases fall through to the data
    // object.
    if (GTreeInformerBase* informer = tree ? tree->getInformer() : nullptr)
        if (CmObject* object = informer->getSelectionObject(entry->getDataObject()))
            return object;
    return entry->getDataObject();
}
}  // namespace

GTreeSelectionIterator::GTreeSelectionIterator(const GTreeSelection* selection)
    : CmIterator(selection), entries(selection->newEntryIterator())
{
}

CmObject* GTreeSelectionIterator::next()
{
    return standIn(entries->next());
}

CmObject* GTreeSelectionIterator::previous()
{
    return standIn(entries->previous());
}

CmObject* GTreeSelectionIterator::current() const
{
    return standIn(entries->current());
}

CmIterator* GTreeSelectionIterator::first()
{
    entries->first();
    // Returns this wrapper, not the inner iterator, so that chained calls still get translated
    // elements.
    return this;
}

CmIterator* GTreeSelectionIterator::last()
{
    entries->last();
    return this;
}
