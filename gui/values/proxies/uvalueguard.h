#pragma once
// UValueGuard: the value the desktop hands to a component for the value under
// the mouse. A proxy (UValueProxy) that keeps its target, follows its changes
// and takes over its controller and tag, so the component may hold it after
// the control is gone; pointing it at its own target again does nothing.

#include "gui/values/proxies/uvalueproxy.h"

class UValueGuard : public UValueProxy
{
    CM_DECLARE_CLASS(UValueGuard, UValueProxy)
public:
    explicit UValueGuard(UValue* target = nullptr) : UValueProxy(target) {}
    UValueGuard(const UValueGuard& other) = default;

    void setTarget(UValue* value) override
    {
        if (value != getTarget())
            UValueProxy::setTarget(value);
    }
};
