#pragma once
// NMessage: a message of the LAN messaging layer. It is an FMessage that can
// carry one attached object inside the process; the object is never written
// to an archive or a connection, so the far end of a connection always gets
// a plain FMessage with the name and the attributes only.

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"

class NMessage : public FMessage
{
    CM_DECLARE_CLASS(NMessage, FMessage)
public:
    // The message holds its own clone of `object` (null for none).
    explicit NMessage(const char* name = nullptr, CmObject* object = nullptr);
    // FMessage's copy, and a clone of its own of the attached object, so
    // either message can go without touching the other's object.
    NMessage(const NMessage& other);
    NMessage& operator=(const NMessage&) = delete;
    ~NMessage() override;

    // The create function of the class record: no name, no attributes, no
    // attached object.
    static NMessage* createInstance() { return new NMessage; }

    // No reference is added.
    CmObject* getAttachedObject() const { return attachedObject.get(); }

private:
    CmRef<CmObject> attachedObject;
};
