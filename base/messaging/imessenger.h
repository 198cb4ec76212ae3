#pragma once

#include <cstdint>

#include "base/object/funknown.h"

class IMessage;
class IMessageTarget;

// The messenger as components see it. Posting hands the caller's reference
// on the message to the messenger; sending leaves it with the caller.
class IMessenger : public FUnknown
{
public:
    // The target's answer; kResultFalse for a null target.
    virtual int32_t sendMessage(IMessageTarget* target, IMessage* message) = 0;
    // Queues the message for the receiver when it is a message of this
    // program (an FMessage); anything else is left alone.
    virtual void postMessage(FUnknown* receiver, FUnknown* message) = 0;
    // Drops the receiver's queued messages (only those named as `message`
    // when it is an FMessage).
    virtual void cancelPostedMessages(FUnknown* receiver, FUnknown* message) = 0;
    // Whether anything is queued for the receiver (for anyone with null).
    virtual bool hasPostedMessages(FUnknown* receiver) = 0;

    // C3BB1A7E-4A00-42AB-9514-3F8E6042499D
    static const FUID iid;

protected:
    ~IMessenger() = default;
};
