#pragma once
// UAliasValue: a lighter proxy that keeps its own controller and tag (given
// when it was registered) whatever its target. A change of target is
// announced as a value change (muted and deferred as UValue does); the
// target's own notices are passed on at once, unchanged.

#include "gui/values/proxies/uvalueproxy.h"

class UAliasValue : public UValueProxy
{
    CM_DECLARE_CLASS(UAliasValue, UValueProxy)
public:
    explicit UAliasValue(UValue* target = nullptr);
    // An alias of the same target.
    UAliasValue(const UAliasValue& other);

    // The target's controller and tag are not copied.
    void setTarget(UValue* value) override;
    // Only the alias's own tag.
    void setTag(int32_t tag) override;
    // Only the target's controller and tag; the alias's own stay.
    void setControllerForBoth(CmObject* controller, int32_t tag) override;
    // From the target only: its destruction (2) leaves the alias without a
    // target; any other notice is passed on at once.
    void update(CmObject* subject, int32_t message) override;

protected:
    void announceTarget() override;
};
