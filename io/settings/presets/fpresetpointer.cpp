/*
 * Keeps a counted target and its entry in the program-wide list in step. Constructors, destructor,
 * set and both readers go through setTarget, which counts references and tells the list about the
 * change. Without a list the target is still held, just not registered.
 */
#include "io/settings/presets/fpresetpointer.h"

#include "base/attributes/fattributes.h"
#include "base/streams/farchive.h"
#include "io/settings/presets/fmultipreset.h"
#include "io/settings/presets/fpresetpointerlist.h"

CM_DEFINE_CLASS(FPresetPointer, CmObject)

FPresetPointer::FPresetPointer(CmObject* newTarget, CmObject* newOwner) : owner(newOwner)
{
    setTarget(newTarget);
}

FPresetPointer::FPresetPointer(const FPresetPointer& other) : CmObject(other), owner(other.owner)
{
    // Copying the field directly would skip the reference and the registration.
    setTarget(other.target);
}

FPresetPointer::~FPresetPointer()
{
    setTarget(nullptr);
}

void FPresetPointer::setTarget(CmObject* object)
{
    if (object == target)
        return;
    FPresetPointerList* list = FPresetPointerList::instance();
    if (!target)
    {
        target = object;
        // object cannot be null here: with target null too, the equality test above has returned.
        object->incrementRefCount();
        if (list)
            list->addPointer(this);
        return;
    }
    CmObject* old = target;
    if (object)
    {
        // The list unregisters while target still names the old object, and registers once it
        // names the new one.
        if (list)
            list->unregisterTarget(old, this);
        target = object;
        object->incrementRefCount();
        if (list)
            list->registerTarget(object, this);
    }
    else
    {
        // The list unregisters the target the pointer still names.
        if (list)
            list->removePointer(this);
        target = nullptr;
    }
    // Released last, so the old object is still referenced while the list unregisters it.
    old->decrementRefCount();
}

void FPresetPointer::set(CmObject* newTarget, CmObject* newOwner)
{
    // Set first, so the new owner is in place when the list is told; with an unchanged target only
    // the owner changes.
    owner = newOwner;
    setTarget(newTarget);
}

void FPresetPointer::applyValue(CmObject* newObject, CmObject* exceptOwner)
{
    if (target && target->isKindOf("FMultiPreset"))
    {
        // The pointer keeps the multi preset as its target; the exchange happens among its
        // elements.
        static_cast<FMultiPreset*>(target)->applyFrom(newObject, exceptOwner);
        return;
    }
    if (FPresetPointerList* list = FPresetPointerList::instance())
        list->replaceTarget(target, newObject, exceptOwner);
}

bool FPresetPointer::writeTarget(FArchive& archive)
{
    return archive.writeObject(target) && archive.getStatus() == 0;
}

bool FPresetPointer::readTarget(FArchive& archive, const char* className)
{
    CmObject* object = archive.readObject(className);
    // setTarget adds a reference of its own, so the one that came with the read object is
    // released. A null object clears the target.
    setTarget(object);
    if (object)
        object->decrementRefCount();
    return archive.getStatus() == 0;
}

bool FPresetPointer::writeToAttributes(FAttributes& attributes)
{
    if (target)
        attributes.setObject("Preset", target, 0);
    return true;
}

bool FPresetPointer::readFromAttributes(FAttributes& attributes)
{
    CmObject* object = attributes.getObject("Preset", "CmObject");
    setTarget(object);
    if (object)
        object->decrementRefCount();
    return true;
}
