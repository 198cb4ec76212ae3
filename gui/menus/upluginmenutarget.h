#pragma once
// UPluginMenuTarget: the target object of an item whose choices go to a
// plug-in's IMenuTarget. It holds one reference to the interface (a copy
// takes one of its own).

#include <cstdint>

#include "base/object/cmobject.h"

class IMenuTarget;

class UPluginMenuTarget : public CmObject
{
    CM_DECLARE_CLASS(UPluginMenuTarget, CmObject)
public:
    explicit UPluginMenuTarget(IMenuTarget* target = nullptr);
    UPluginMenuTarget(const UPluginMenuTarget& other);
    UPluginMenuTarget& operator=(const UPluginMenuTarget&) = delete;
    ~UPluginMenuTarget() override;

    IMenuTarget* getInterface() const { return target; }

    // "MenuSelect": onMenuSelect with the item's IMenuItem, 1.
    // "MenuCanSelect": 1 when canSelect answers 0 or 3, else 0 (also for a
    // missing or foreign "MenuItem"). Both -1 without an interface; other
    // messages 0.
    int32_t handleMessage(FMessage* message) override;

private:
    IMenuTarget* target = nullptr;
};
