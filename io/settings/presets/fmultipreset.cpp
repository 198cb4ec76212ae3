/*
 * Groups several objects into one preset, in one of two modes. A live group holds pointers to
 * objects that exist elsewhere, while a copy holds the values themselves; valueOf hides the
 * difference, so comparing, cloning and saving work alike for both. Values flow back from a copy
 * into a live group through applyFrom, which redirects the pointers and informs their owners.
 * Changes in the referenced objects arrive at update, are gathered and passed on as one deferred
 * change.
 */
#include "io/settings/presets/fmultipreset.h"

#include <vector>

#include "base/attributes/fattributes.h"
#include "base/notification/fdependencies.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "io/settings/presets/fpresetpointer.h"
#include "io/settings/presets/fpresetpointerlist.h"

CM_DEFINE_CLASS(FMultiPreset, CmObject)

FMultiPreset::FMultiPreset()
{
    // The elements belong to the group, whereas changed objects are merely noted and never
    // released by it.
    elements.setOwnership(CmContainer::kOwned);
    changedObjects.setOwnership(CmContainer::kNotOwned);
}

FMultiPreset::FMultiPreset(const FMultiPreset& other) : FMultiPreset()
{
    // A clone is always a copy, even of a live group: the targets are cloned, not the pointers.
    // Elements without a target are left out.
    copy = true;
    for (const CmLinkedList::Node* node = other.elements.getHead(); node; node = node->next)
        if (CmObject* value = other.valueOf(node->element))
            takeElement(value->clone());
}

FMultiPreset::~FMultiPreset()
{
    // No deferred change may reach this object once it has gone.
    if (FDependencies* table = FDependencies::getInstance())
        table->cancelDeferred(this);
    // The pointers name this object as their owner, so they go while it is still whole.
    elements.removeAll();
}

CmObject* FMultiPreset::valueOf(CmObject* element) const
{
    // In a copy the element is itself the value; in a live group it is a pointer whose target may
    // be null.
    if (copy || !element)
        return element;
    return element->isKindOf("FPresetPointer") ? static_cast<FPresetPointer*>(element)->getTarget() : nullptr;
}

void FMultiPreset::takeElement(CmObject* object)
{
    // The list takes over the reference; when it refuses the object, the reference is dropped here
    // so that nothing leaks.
    if (object && !elements.append(object))
        object->decrementRefCount();
}

void FMultiPreset::addReference(CmObject* object)
{
    // The pointer is made before the caller's reference is given up, so the object is still alive
    // when the pointer receives it.
    takeElement(new FPresetPointer(object, this));
    if (object)
        object->decrementRefCount();
}

CmObject* FMultiPreset::getReferencedObject(int32_t index) const
{
    CmObject* element = elements.at(index);
    return element && element->isKindOf("FPresetPointer") ? static_cast<FPresetPointer*>(element)->getTarget()
                                                          : nullptr;
}

bool FMultiPreset::getChangedObjects(CmContainer& container) const
{
    if (changedObjects.isEmpty())
        return false;
    for (const CmLinkedList::Node* node = changedObjects.getHead(); node; node = node->next)
        container.add(node->element);
    return true;
}

void FMultiPreset::removeChanged(CmObject* object)
{
    changedObjects.removeObject(object);
}

void FMultiPreset::applyFrom(CmObject* source, CmObject* exceptOwner)
{
    if (copy || !source || source == this || !source->isKindOf("FMultiPreset"))
        return;
    FMultiPreset& other = static_cast<FMultiPreset&>(*source);
    // Elements are matched by position alone, so groups of different length are refused before
    // anything has been changed.
    if (other.getCount() != getCount())
        return;
    FPresetPointerList* pointers = FPresetPointerList::instance();

    const CmLinkedList::Node* theirs = other.elements.getHead();
    for (const CmLinkedList::Node* mine = elements.getHead(); mine && theirs; mine = mine->next, theirs = theirs->next)
    {
        CmObject* value = other.valueOf(theirs->element);
        CmObject* live = valueOf(mine->element);
        // A nested group keeps its identity and takes the values over one by one. Passing this as
        // the exception stops the nested group from reporting back to the group that is already
        // applying the change.
        if (live && live->isKindOf("FMultiPreset"))
            static_cast<FMultiPreset*>(live)->applyFrom(value, this);
        else if (pointers)
            pointers->replaceTarget(live, value, this);
    }

    if (!pointers)
        return;
    // Owners are gathered first and informed afterwards, because an update may alter the pointer
    // list while it is being walked. An owner with two pointers to this group is informed twice.
    std::vector<CmObject*> owners;
    for (const CmLinkedList::Node* node = pointers->getHead(); node; node = node->next)
    {
        const FPresetPointer* pointer = static_cast<const FPresetPointer*>(node->element);
        if (pointer->getTarget() == this && pointer->getOwner() && pointer->getOwner() != exceptOwner)
            owners.push_back(pointer->getOwner());
    }
    for (CmObject* owner : owners)
        owner->update(this, 1);
}

CmObject* FMultiPreset::replaceAt(int32_t index, CmObject* newObject)
{
    // A copy has no pointers to redirect, so it answers null, as a bad index does. In that case
    // the caller still holds its reference to newObject.
    CmObject* element = copy ? nullptr : elements.at(index);
    if (!element)
        return nullptr;
    CmObject* live = valueOf(element);
    if (live && live->isKindOf("FMultiPreset"))
        static_cast<FMultiPreset*>(live)->applyFrom(newObject, nullptr);
    else if (FPresetPointerList* pointers = FPresetPointerList::instance())
        pointers->replaceTarget(live, newObject, nullptr);
    if (newObject)
        newObject->decrementRefCount();
    changed(1);
    // The result is the element, that is the pointer in the list, and not the object it referred
    // to before.
    return element;
}

bool FMultiPreset::isEqual(const CmObject& other) const
{
    if (&other == this)
        return true;
    // Asks for the exact class, not a kind of it, before the cast. A live group and a copy can be
    // equal, since valueOf resolves each side by its own mode.
    if (!other.isClass(getClassName()))
        return false;
    const FMultiPreset& multi = static_cast<const FMultiPreset&>(other);
    if (multi.getCount() != getCount())
        return false;
    const CmLinkedList::Node* theirs = multi.elements.getHead();
    for (const CmLinkedList::Node* mine = elements.getHead(); mine && theirs; mine = mine->next, theirs = theirs->next)
    {
        CmObject* a = valueOf(mine->element);
        CmObject* b = multi.valueOf(theirs->element);
        // The same object on both sides, or null on both, counts as equal; null on one side alone
        // does not.
        if (a == b)
            continue;
        if (!a || !b || !a->isEqual(*b))
            return false;
    }
    return true;
}

void FMultiPreset::update(CmObject* subject, int32_t)
{
    // Each subject is noted once: updates from A, A and B leave A and B in the list for
    // getChangedObjects.
    if (subject && !changedObjects.contains(subject))
        changedObjects.append(subject);
    deferChanged(1);
}

void FMultiPreset::onChanged()
{
    // Empties the list so that the next round of updates starts afresh; the noted objects
    // themselves are not released.
    changedObjects.removeAll();
}

bool FMultiPreset::writeToAttributes(FAttributes& attributes)
{
    attributes.setInt32("IsCopy", copy ? 1 : 0);
    // Only elements with a value are written, so the stored list can be shorter than the group.
    for (const CmLinkedList::Node* node = elements.getHead(); node; node = node->next)
        if (CmObject* value = valueOf(node->element))
            attributes.appendListObject("Objects", value, false);
    return true;
}

bool FMultiPreset::readFromAttributes(FAttributes& attributes)
{
    int64_t stored = 0;
    if (!attributes.findInt64("IsCopy", &stored))
        return false;
    // The mode has to be known before the first object is read, as it decides whether objects are
    // kept directly or wrapped in pointers.
    copy = stored != 0;
    // Without the reset, reading would go on from wherever an earlier reader of this list had
    // stopped.
    attributes.resetListCursor("Objects");
    const int32_t count = attributes.getListCount("Objects");
    for (int32_t i = 0; i < count; ++i)
    {
        CmObject* object = attributes.getNextListObject("Objects", "CmObject");
        if (!object)
            continue;
        if (copy)
            takeElement(object);
        else
            addReference(object);
    }
    return true;
}

bool FMultiPreset::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream || !stream->writeBool(copy) || !stream->writeInt32(getCount()))
        return false;
    // Null values are written too, because the count stored in front covers every element and the
    // reader asks for that many objects.
    for (const CmLinkedList::Node* node = elements.getHead(); node; node = node->next)
        if (!archive.writeObject(valueOf(node->element)))
            return false;
    return archive.getStatus() == 0;
}

bool FMultiPreset::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    bool storedCopy = false;
    int32_t count = 0;
    // The group's mode is left alone until both header values have been read and the count is
    // known not to be negative.
    if (!stream || !stream->readBool(storedCopy) || !stream->readInt32(count) || count < 0)
        return false;
    copy = storedCopy;
    // The status check ends the loop at the first archive error, so a large count in a truncated
    // stream does not keep it running. Objects read up to then stay in the group although the
    // result is false.
    for (int32_t i = 0; i < count && archive.getStatus() == 0; ++i)
    {
        CmObject* object = archive.readObject("CmObject");
        if (!object)
            continue;
        if (copy)
            takeElement(object);
        else
            addReference(object);
    }
    return archive.getStatus() == 0;
}
