#pragma once

#include "base/object/cmobject.h"

class FMessage;

// One queued message of the messenger: the message, of which the entry owns
// one reference (released with the entry), and the receiver the poster named
// (no reference), by which entries are found and cancelled.
class FPostedMessage : public CmObject
{
    CM_DECLARE_CLASS(FPostedMessage, CmObject)
public:
    // Takes over the caller's reference on the message.
    FPostedMessage(FMessage* message, FUnknown* receiver);
    // The same message and receiver, with a message reference of its own.
    FPostedMessage(const FPostedMessage& other);
    FPostedMessage& operator=(const FPostedMessage&) = delete;
    ~FPostedMessage() override;

    FMessage* getMessage() const { return message; }
    FUnknown* getReceiver() const { return receiver; }

private:
    FMessage* message;
    FUnknown* receiver;
};
