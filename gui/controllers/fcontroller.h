#pragma once
// FController: a controller that is also a reference-counted object, so that
// it can sit in containers, receive messages and be released like any object.
// The controller's retain and release act on the object's one count (1 at
// construction, held by the creator); getObject answers the object part, and a
// message sent to the controller reaches the object's handleMessage, where a
// derived controller answers it. Derived controllers supply getValue and
// clone.
//
// Class name "FController", a kind of "CmObject" only: IController is no class
// of the object model.

#include "base/object/cmobject.h"
#include "gui/values/interfaces/icontroller.h"

// The controller interface with its release reached through releaseController:
// a class that is a CmObject too cannot declare a release of its own, since
// the object's release answers the count and the controller's answers nothing.
class ICountedController : public IController
{
public:
    void release() final { releaseController(); }

protected:
    virtual void releaseController() = 0;
};

class FController : public ICountedController, public CmObject
{
    CM_DECLARE_ABSTRACT_CLASS(FController, CmObject)
public:
    FController() = default;
    FController(const FController& other) : ICountedController(), CmObject(other) {}
    FController& operator=(const FController&) = delete;
    ~FController() override = default;

    // Through an FController, release is the object's (both drop the same
    // count).
    using CmObject::release;

    void retain() override { incrementRefCount(); }
    CmObject* getObject() override { return this; }
    // Reached through either base; a derived controller overrides it for both.
    int32_t handleMessage(FMessage* message) override { return CmObject::handleMessage(message); }

protected:
    // Drops the count; the last reference destroys the controller.
    void releaseController() override { decrementRefCount(); }
};
