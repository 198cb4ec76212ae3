/*
 * Gives the attribute archives their named root lists and the rules for what a held object stands
 * for when it is stored. Placeholders left by a read are looked through: identityOf picks the
 * object that carries the ID, and storedTreeOf supplies the tree and class name to write for it. A
 * writer asks for the identity first, because the ID belongs to that object and not to the
 * placeholder in front of it.
 */
#include "io/archives/fattributearchivebase.h"

#include "base/attributes/fattributes.h"
#include "base/attributes/fxmlobject.h"
#include "base/object/cmcast.h"
#include "io/archives/fxmlinstance.h"
#include "io/archives/fxmlreference.h"

bool FAttributeArchiveBase::addRootObject(const char* name, CmObject* object)
{
    return rootObjectList.setObject(name, object, 0);
}

bool FAttributeArchiveBase::addRoot(const char* name, CmObject* object)
{
    return rootList.setObject(name, object, 0);
}

bool FAttributeArchiveBase::restoreRoot(const char* name, CmObject* object)
{
    CmObject* tree = rootList.getObject(name, "FAttributes");
    if (!tree || !object)
        return false;
    return object->readFromAttributes(*static_cast<FAttributes*>(tree));
}

CmObject* FAttributeArchiveBase::getRootObject(const char* name, const char* className)
{
    FXmlObject* placeholder = FXmlObject::asPlaceholder(rootObjectList.getObject(name));
    if (!placeholder)
        return nullptr;
    CmObject* object = placeholder->getObject();
    if (!object || (className && !object->isKindOf(className)))
        return nullptr;
    object->incrementRefCount();
    return object;
}

CmObject* FAttributeArchiveBase::identityOf(CmObject* object)
{
    if (FXmlReference* reference = cmCast<FXmlReference>(object))
    {
        FXmlInstance* target = reference->getTarget();
        if (!target)
            return object;
        // The target may itself be an instance whose object was already created, so the test below
        // has to run on it too.
        object = target;
    }
    if (FXmlInstance* instance = cmCast<FXmlInstance>(object))
    {
        // As long as the tree is there, the instance itself is the identity; the created object
        // takes over only once the tree is gone.
        if (!instance->getAttributes())
        {
            if (CmObject* created = instance->getObject())
                return created;
        }
    }
    return object;
}

bool FAttributeArchiveBase::isUnresolvedReference(const CmObject* object)
{
    const FXmlReference* reference = cmCast<FXmlReference>(object);
    return reference && !reference->getTarget();
}

CmRef<FAttributes> FAttributeArchiveBase::storedTreeOf(CmObject*& object, const char*& className)
{
    FXmlInstance* instance = cmCast<FXmlInstance>(object);
    if (instance && instance->getAttributes())
    {
        className = instance->getObjectClassName();
        return CmRef<FAttributes>::retain(instance->getAttributes());
    }
    CmObject* source = object;
    if (FXmlObject* placeholder = cmCast<FXmlObject>(object))
    {
        // An instance whose tree is gone, or a reference without target.
        source = isUnresolvedReference(object) ? nullptr : placeholder->getObject();
        if (!source)
            return nullptr;
    }
    CmRef<FAttributes> values = CmRef<FAttributes>::adopt(new FAttributes);
    if (!source->writeToAttributes(*values))
        return nullptr;
    // Both outputs are set only after the object has written itself, so a refusal above leaves the
    // caller's variables alone.
    className = storedClassName(*source);
    object = source;
    return values;
}

const char* FAttributeArchiveBase::storedClassName(const CmObject& object)
{
    const FClassRecord* record = object.getClassInfo();
    const char* name = record ? record->getPersistentName() : nullptr;
    return name ? name : object.getClassName();
}
