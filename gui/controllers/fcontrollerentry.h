#pragma once
// FControllerEntry: a named sub-controller of a controller list. The entry
// holds the controller retained and releases it when it goes; a clone retains
// it once more for itself.

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class IController;

class FControllerEntry : public CmObject
{
    CM_DECLARE_CLASS(FControllerEntry, CmObject)
public:
    // The name is copied; a non-null controller is retained.
    explicit FControllerEntry(const char* name = nullptr, IController* controller = nullptr);
    FControllerEntry(const FControllerEntry& other);
    FControllerEntry& operator=(const FControllerEntry&) = delete;
    ~FControllerEntry() override;

    const FString& getName() const { return name; }
    IController* getController() const { return controller; }

private:
    FString name;
    IController* controller;
};
