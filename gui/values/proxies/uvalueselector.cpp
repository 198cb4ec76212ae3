/*
 * Lets an integer value decide which candidate a proxy stands for. addCandidate fills the list and
 * raises the integer's maximum to match; once a change of that integer is delivered, update looks
 * up the candidate at its index and passes it to setTarget.
 */
#include "gui/values/proxies/uvalueselector.h"

#include "base/object/cmcast.h"
#include "gui/values/numbers/uintvalue.h"

CM_DEFINE_CLASS(UValueSelector, UValueProxy)

UValueSelector::UValueSelector() : selector(new UIntValue(0, 1))
{
    candidates.setOwnership(CmContainer::kShared);
    selector->addDependent(this);
}

UValueSelector::UValueSelector(const UValueSelector& other)
    : UValueProxy(other), selector(other.selector), candidates(other.candidates)
{
    selector->addRef();
    selector->addDependent(this);
}

UValueSelector::~UValueSelector()
{
    // Unregistering comes first, because the release may destroy the selector value.
    selector->removeDependent(this);
    selector->release();
}

void UValueSelector::addCandidate(UValue* value)
{
    if (!candidates.add(value))
        return;
    selector->setMax(candidates.getCount() - 1);
}

void UValueSelector::update(CmObject* subject, int32_t message)
{
    if (subject != selector)
    {
        UValueProxy::update(subject, message);
        return;
    }
    if (message == kDestroyed)
        return;
    setTarget(cmCast<UValue>(candidates.at(selector->getValue())));
}
