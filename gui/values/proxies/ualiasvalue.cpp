/*
 * Reuses the proxy's target switching and forwarding but passes false for followTarget, so
 * attaching, losing or hearing a target leaves the alias's controller and tag alone.
 */
#include "gui/values/proxies/ualiasvalue.h"

CM_DEFINE_CLASS(UAliasValue, UValueProxy)

UAliasValue::UAliasValue(UValue* value)
{
    setTarget(value);
}

// The plain copy constructor of the base would run its own setTarget and take over the target's
// identity.
UAliasValue::UAliasValue(const UAliasValue& other) : UValueProxy(other, ValuePartOnly())
{
    setTarget(other.target);
}

void UAliasValue::setTarget(UValue* value)
{
    switchTarget(value, false);
}

void UAliasValue::setTag(int32_t newTag)
{
    UValue::setTag(newTag);
}

void UAliasValue::setControllerForBoth(CmObject* controller, int32_t newTag)
{
    if (target)
        target->setController(controller, newTag, false);
    CmObject::changed(kChanged);
}

void UAliasValue::update(CmObject* subject, int32_t message)
{
    if (!target || subject != target)
        return;
    if (message == kDestroyed)
        forgetTarget(false);
    else
        CmObject::changed(message);
}

void UAliasValue::announceTarget()
{
    changed(kChanged);
}
