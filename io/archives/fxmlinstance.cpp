/*
 * Turns a stored class name and attribute tree into a live object on demand. getObject() creates
 * the object, lets it read the tree and then drops the tree, so a missing tree marks the attempt
 * as spent. The destructor first tells the weak references pointing here, then releases tree and
 * object.
 */
#include "io/archives/fxmlinstance.h"

#include "base/attributes/fattributes.h"
#include "base/object/fclassregistry.h"
#include "io/archives/fxmlreference.h"

CM_DEFINE_CLASS(FXmlInstance, FXmlObject)

FXmlInstance::FXmlInstance(int64_t id, const char* className, FAttributes* tree)
    : FXmlObject(id), tree(tree), className(className)
{
}

FXmlInstance::FXmlInstance(const FXmlInstance& other)
    : FXmlObject(other), object(other.object), tree(other.tree), className(other.className)
{
    if (object)
        object->incrementRefCount();
    if (tree)
        tree->incrementRefCount();
}

FXmlInstance::~FXmlInstance()
{
    for (FXmlReference* referrer : weakReferrers)
        referrer->targetGone();
    weakReferrers.clear();
    if (tree)
        tree->decrementRefCount();
    if (object)
        object->decrementRefCount();
}

void FXmlInstance::setAttributes(FAttributes* newTree)
{
    if (tree)
        tree->decrementRefCount();
    tree = newTree;
}

CmObject* FXmlInstance::getObject()
{
    if (object || !tree)
        return object;
    FClassRegistry* registry = FClassRegistry::getInstance();
    CmObject* created = registry ? registry->createInstance(className.text() ? className.text() : "") : nullptr;
    if (created)
    {
        object = created;
        if (!created->readFromAttributes(*tree))
        {
            object = nullptr;
            created->decrementRefCount();
        }
    }
    // The member is cleared before the release, so code run by the tree's destruction finds no
    // tree here.
    FAttributes* read = tree;
    tree = nullptr;
    read->decrementRefCount();
    return object;
}
