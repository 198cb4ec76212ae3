/*
 * Points a mention of an object at its instance, either holding it by reference count or weakly,
 * registered in the instance's weakReferrers. dropTarget() undoes whichever link exists before a
 * new one is made. attachTo() chooses between the two by read order.
 */
#include "io/archives/fxmlreference.h"

#include <algorithm>

CM_DEFINE_CLASS(FXmlReference, FXmlObject)

FXmlReference::FXmlReference(const FXmlReference& other) : FXmlObject(other)
{
    if (other.weak)
        setWeakTarget(other.target);
    else
        setTarget(other.target);
}

FXmlReference::~FXmlReference()
{
    dropTarget();
}

void FXmlReference::dropTarget()
{
    FXmlInstance* old = target;
    const bool wasWeak = weak;
    target = nullptr;
    weak = false;
    if (!old)
        return;
    if (wasWeak)
    {
        auto& list = old->weakReferrers;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    else
    {
        old->decrementRefCount();
    }
}

void FXmlReference::setTarget(FXmlInstance* instance)
{
    // Counted before the old target is dropped, so setting the same instance again cannot destroy
    // it in between.
    if (instance)
        instance->incrementRefCount();
    dropTarget();
    target = instance;
}

void FXmlReference::attachTo(FXmlInstance* instance)
{
    if (instance && instance->getReadOrder() > getReadOrder())
        setTarget(instance);
    else
        setWeakTarget(instance);
}

void FXmlReference::setWeakTarget(FXmlInstance* instance)
{
    if (instance == target && weak)
        return;
    dropTarget();
    if (!instance)
        return;
    instance->weakReferrers.push_back(this);
    target = instance;
    weak = true;
}
