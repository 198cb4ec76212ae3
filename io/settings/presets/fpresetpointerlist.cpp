#include "io/settings/presets/fpresetpointerlist.h"

#include <vector>

#include "io/settings/presets/fpresetpointer.h"

CM_DEFINE_CLASS(FPresetPointerList, CmLinkedList)

namespace
{

// The program-wide list while it exists.
FPresetPointerList* programWide = nullptr;

// Built during static initialisation, so every pointer finds it.
[[maybe_unused]] FPresetPointerList* startUpList = FPresetPointerList::instance();

}  // namespace

FPresetPointerList::~FPresetPointerList()
{
    if (programWide == this)
        programWide = nullptr;
}

FPresetPointerList* FPresetPointerList::instance()
{
    static FPresetPointerList list;
    static bool made = false;
    if (!made)
    {
        made = true;
        programWide = &list;
    }
    return programWide;
}

int32_t FPresetPointerList::countTargeting(const CmObject* object, const FPresetPointer* except) const
{
    int32_t count = 0;
    for (const Node* node = getHead(); node; node = node->next)
    {
        const FPresetPointer* pointer = static_cast<const FPresetPointer*>(node->element);
        if (pointer != except && pointer->target == object)
            ++count;
    }
    return count;
}

void FPresetPointerList::registerTarget(CmObject* object, const FPresetPointer* except)
{
    if (object && countTargeting(object, except) == 0)
        object->addDependent(this);
}

void FPresetPointerList::unregisterTarget(CmObject* object, const FPresetPointer* except)
{
    if (object && countTargeting(object, except) == 0)
        object->removeDependent(this);
}

void FPresetPointerList::addPointer(FPresetPointer* pointer)
{
    if (!pointer)
        return;
    registerTarget(pointer->target, pointer);
    append(pointer);
}

void FPresetPointerList::removePointer(FPresetPointer* pointer)
{
    if (pointer && removeObject(pointer))
        unregisterTarget(pointer->target, pointer);
}

void FPresetPointerList::replaceTarget(CmObject* oldObject, CmObject* newObject, CmObject* exceptOwner)
{
    if (!oldObject)
        return;
    // Held for the walk: the pointers may drop the last other reference.
    oldObject->incrementRefCount();
    // The list depends on newObject already when another pointer targets
    // it, and must not be registered twice.
    const bool newRegistered = newObject && newObject != oldObject && countTargeting(newObject, nullptr) > 0;
    oldObject->removeDependent(this);

    std::vector<CmObject*> owners;
    std::vector<FPresetPointer*> retargeted;
    for (const Node* node = getHead(); node; node = node->next)
    {
        FPresetPointer* pointer = static_cast<FPresetPointer*>(node->element);
        if (pointer->target != oldObject)
            continue;
        pointer->target = newObject;
        if (newObject)
            newObject->incrementRefCount();
        oldObject->decrementRefCount();
        retargeted.push_back(pointer);
        if (pointer->owner && pointer->owner != exceptOwner)
            owners.push_back(pointer->owner);
    }
    oldObject->decrementRefCount();

    if (!newObject)
    {
        // A pointer stands in the list only while it has a target.
        for (FPresetPointer* pointer : retargeted)
            removeObject(pointer);
        return;
    }
    for (CmObject* owner : owners)
        owner->update(newObject, 1);
    if (!retargeted.empty() && !newRegistered)
        newObject->addDependent(this);
}

void FPresetPointerList::update(CmObject* subject, int32_t message)
{
    // The owners are gathered first: an owner's update may change the list.
    std::vector<CmObject*> owners;
    for (const Node* node = getHead(); node; node = node->next)
    {
        const FPresetPointer* pointer = static_cast<const FPresetPointer*>(node->element);
        if (pointer->target == subject && pointer->owner)
            owners.push_back(pointer->owner);
    }
    for (CmObject* owner : owners)
        owner->update(subject, message);
}
