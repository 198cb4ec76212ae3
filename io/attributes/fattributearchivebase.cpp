/*
 * Keeps an archive's named roots in two lists, one for objects and one for trees. restoreRoot()
 * lets an existing object read its stored tree. getRootObject() asks a placeholder for its object,
 * which may create it.
 */
#include "io/attributes/fattributearchivebase.h"

#include "io/attributes/fattributes.h"
#include "io/attributes/fxmlobject.h"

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
    // The caller gets a reference of its own, since the placeholder keeps the one it holds.
    object->incrementRefCount();
    return object;
}
