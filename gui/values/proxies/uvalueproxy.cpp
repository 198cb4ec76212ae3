/*
 * Forwards value operations to a replaceable target and relays its notices. Retargeting goes
 * through switchTarget, which pairs the reference with the dependent registration; a target's
 * destruction arrives in update and goes through forgetTarget instead. While following, the proxy
 * mirrors the target's controller and tag, and update refreshes them before passing a notice on.
 * An edit travels to the target first, and its notice comes back through update.
 */
#include "gui/values/proxies/uvalueproxy.h"

#include "base/object/cmcast.h"
#include "base/object/cmref.h"

CM_DEFINE_CLASS(UValueProxy, UValue)

UValueProxy::UValueProxy(UValue* value)
{
    // During construction this virtual call reaches UValueProxy's own version, not a subclass
    // override.
    setTarget(value);
}

UValueProxy::UValueProxy(const UValueProxy& other) : UValue(other)
{
    // The base copy brings no target, so the copy takes its own reference and registers itself as
    // a dependent.
    setTarget(other.target);
}

UValueProxy::~UValueProxy()
{
    // Gives back the reference and the registration; without a target it returns at once and
    // announces nothing.
    switchTarget(nullptr, true);
}

bool UValueProxy::hasTargetIdentity()
{
    // Reads the target unchecked, so callers must have made sure there is one.
    return getController() == target->getController() && getTag() == target->getTag();
}

void UValueProxy::copyTargetIdentity()
{
    UValue::setController(target->getController(), target->getTag(), false);
}

void UValueProxy::switchTarget(UValue* value, bool followTarget)
{
    // The same target keeps its existing reference. Releasing and taking it again could destroy a
    // value that only the proxy holds.
    if (value == target)
    {
        if (!target || !followTarget || hasTargetIdentity())
            return;
        copyTargetIdentity();
        announceTarget();
        return;
    }
    if (UValue* old = target)
    {
        // Unregister while the old value is still held, since the release below may destroy it.
        old->removeDependent(this);
        if (followTarget)
            UValue::setController(nullptr, 0, false);
        // Cleared before the release, so anything that calls back into the proxy during it finds
        // no target instead of a dying one.
        target = nullptr;
        old->release();
    }
    target = value;
    if (target)
    {
        target->addRef();
        target->addDependent(this);
        if (followTarget)
            copyTargetIdentity();
    }
    // Comes last, so dependents that read the proxy during the notice already see the new target
    // and, when following, its identity.
    announceTarget();
}

void UValueProxy::forgetTarget(bool followTarget)
{
    if (!target)
        return;
    target->removeDependent(this);
    // Cleared before the notice, so dependents get the answers for no target rather than reach
    // into the dying value.
    target = nullptr;
    if (followTarget)
        UValue::setController(nullptr, 0, false);
    announceTarget();
}

void UValueProxy::announceTarget()
{
    CmObject::changed(kChanged);
}

void UValueProxy::setTarget(UValue* value)
{
    switchTarget(value, true);
}

void UValueProxy::setControllerForBoth(CmObject* controller, int32_t newTag)
{
    UValue::setController(controller, newTag, false);
    if (target)
        target->setController(controller, newTag, false);
    CmObject::changed(kChanged);
}

UValue* UValueProxy::getFinalTarget() const
{
    // With A pointing to B and B to a plain value, A returns that value. The chain must not lead
    // back to itself, or the recursion would not end.
    if (UValueProxy* proxy = cmCast<UValueProxy>(target))
        return proxy->getFinalTarget();
    return target;
}

int32_t UValueProxy::queryInterface(const FUID& iid, void** object)
{
    const int32_t result = UValue::queryInterface(iid, object);
    // The proxy's own answer wins. A null result pointer stops here and is not handed to the
    // target.
    if (result == kResultOk || !target || !object)
        return result;
    return target->queryInterface(iid, object);
}

void UValueProxy::update(CmObject* subject, int32_t message)
{
    // A notice from anything but the current target must not alter the proxy's identity or reach
    // its dependents.
    if (!target || subject != target)
        return;
    if (message == kDestroyed)
    {
        forgetTarget(true);
        return;
    }
    // Refreshed before the notice goes out, so dependents do not read an outdated tag or
    // controller.
    if (!hasTargetIdentity())
        copyTargetIdentity();
    CmObject::changed(message);
}

void UValueProxy::setTag(int32_t newTag)
{
    UValue::setTag(newTag);
    if (target)
        target->setTag(newTag);
}

void UValueProxy::setValue(int32_t value)
{
    if (target)
        target->setValue(value);
}

int32_t UValueProxy::getValue()
{
    return target ? target->getValue() : UValue::getValue();
}

int32_t UValueProxy::getMin()
{
    return target ? target->getMin() : 0;
}

void UValueProxy::setMin(int32_t minimum)
{
    if (target)
        target->setMin(minimum);
}

int32_t UValueProxy::getMax()
{
    // Together with getMin's 0 this leaves a range of 0..1 without a target, so a caller dividing
    // by the span does not meet zero.
    return target ? target->getMax() : 1;
}

void UValueProxy::setMax(int32_t maximum)
{
    if (target)
        target->setMax(maximum);
}

int32_t UValueProxy::clamp(int32_t value)
{
    return target ? target->clamp(value) : 0;
}

float UValueProxy::getNormalized()
{
    return target ? target->getNormalized() : 0.0f;
}

void UValueProxy::setNormalized(float value)
{
    if (target)
        target->setNormalized(value);
}

void UValueProxy::setEnabled(bool state)
{
    if (target)
        target->setEnabled(state);
}

bool UValueProxy::isEnabled()
{
    return target && target->isEnabled();
}

void UValueProxy::setNotifying(bool state)
{
    // The proxy keeps its own copy of the state as well, because its flags remain when the target
    // is switched.
    if (target)
        target->setNotifying(state);
    UValue::setNotifying(state);
}

void UValueProxy::setSyncNotify(bool state)
{
    if (target)
        target->setSyncNotify(state);
    UValue::setSyncNotify(state);
}

void UValueProxy::decrement()
{
    if (target)
        target->decrement();
}

void UValueProxy::increment()
{
    if (target)
        target->increment();
}

void UValueProxy::setFromValue(UValue* other)
{
    if (target)
        target->setFromValue(other);
}

bool UValueProxy::resetToDefault()
{
    return target && target->resetToDefault();
}

bool UValueProxy::getDefault(int32_t& value)
{
    // Without a target the output argument is left untouched, so callers must check the result
    // before using it.
    return target && target->getDefault(value);
}

bool UValueProxy::setDefault(int32_t value)
{
    return target && target->setDefault(value);
}

void UValueProxy::setValueAndNotify(int32_t value)
{
    if (!target)
        return;
    // The target's controller may retarget the proxy while it hears the edit.
    CmRef<UValue> edited = CmRef<UValue>::retain(target);
    // Works on the retained value, not on the member, which may name another target or none once
    // this call returns.
    edited->setValueAndNotify(value);
    CmObject* own = getController();
    // Normally the proxy mirrors the target's controller, which already belongs to the edited
    // value; the check keeps it from hearing the same edit twice.
    if (!edited->getController() && own)
        own->update(this, kChanged);
}

void UValueProxy::notifyController()
{
    if (target)
        target->notifyController();
}

void UValueProxy::beginEdit()
{
    // Goes to whatever target is current at the time. To keep begin and end paired on one value,
    // do not retarget between them.
    if (target)
        target->beginEdit();
}

void UValueProxy::endEdit()
{
    if (target)
        target->endEdit();
}

void UValueProxy::setEditBracketing(bool state)
{
    if (target)
        target->setEditBracketing(state);
}

bool UValueProxy::isEditBracketing()
{
    return target && target->isEditBracketing();
}

void UValueProxy::setUnitStepping(bool state)
{
    if (target)
        target->setUnitStepping(state);
}

bool UValueProxy::isUnitStepping()
{
    return !target || target->isUnitStepping();
}

bool UValueProxy::isEditing()
{
    return target && target->isEditing();
}

void UValueProxy::setEditingFlag(bool state)
{
    if (target)
        target->setEditingFlag(state);
}

void UValueProxy::toString(FString& out)
{
    // Without a target the caller's string keeps its previous content.
    if (target)
        target->toString(out);
}

void UValueProxy::getDisplayText(FString& out)
{
    if (target)
        target->getDisplayText(out);
}

void UValueProxy::fromString(const char* text)
{
    // The target's own rules read the text, so "3/4" is a fraction for a URationalValue behind the
    // proxy.
    if (target)
        target->fromString(text);
}

void UValueProxy::setSubType(int32_t code)
{
    if (target)
        target->setSubType(code);
}

int32_t UValueProxy::getSubType()
{
    return target ? target->getSubType() : 0;
}

int32_t UValueProxy::getKind()
{
    return target ? target->getKind() : 0;
}

float UValueProxy::getFloatValue()
{
    return target ? target->getFloatValue() : 0.0f;
}

void UValueProxy::setFloatValue(float value, bool notify)
{
    if (target)
        target->setFloatValue(value, notify);
}

float UValueProxy::getMinFloat()
{
    return target ? target->getMinFloat() : 0.0f;
}

float UValueProxy::getMaxFloat()
{
    return target ? target->getMaxFloat() : 0.0f;
}

void UValueProxy::setMinFloat(float minimum)
{
    if (target)
        target->setMinFloat(minimum);
}

void UValueProxy::setMaxFloat(float maximum)
{
    if (target)
        target->setMaxFloat(maximum);
}
