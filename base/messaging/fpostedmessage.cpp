/*
 * Pairs one queued message with its receiver, so that destroying the queue entry also gives up its
 * reference on the message.
 */
#include "base/messaging/fpostedmessage.h"

#include "base/messaging/fmessage.h"

// Made only by the messenger: no entry in the class registry.
constinit FClassRecord FPostedMessage::classRecord(FClassRecord::kDeferred, "FPostedMessage", &CmObject::classRecord,
                                                   nullptr, CmObject::recordSize(sizeof(FPostedMessage)), 0);

// Adopts the caller's reference on the message, hence no increment here; the receiver is held
// without one.
FPostedMessage::FPostedMessage(FMessage* message, FUnknown* receiver) : message(message), receiver(receiver) {}

FPostedMessage::FPostedMessage(const FPostedMessage& other)
    : CmObject(other), message(other.message), receiver(other.receiver)
{
    if (message)
        message->incrementRefCount();
}

FPostedMessage::~FPostedMessage()
{
    if (message)
        message->decrementRefCount();
}
