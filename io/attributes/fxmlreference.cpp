/*
 * Keeps each target's reference count in step with the references that hold it, through copying,
 * retargeting and destruction.
 */
#include "io/attributes/fxmlreference.h"

CM_DEFINE_CLASS(FXmlReference, FXmlObject)

FXmlReference::FXmlReference(const FXmlReference& other) : FXmlObject(other), target(other.target)
{
    if (target)
        target->incrementRefCount();
}

FXmlReference::~FXmlReference()
{
    if (target)
        target->decrementRefCount();
}

void FXmlReference::setTarget(FXmlInstance* instance)
{
    // Counting up first keeps the instance alive when it is already the target.
    if (instance)
        instance->incrementRefCount();
    if (target)
        target->decrementRefCount();
    target = instance;
}
