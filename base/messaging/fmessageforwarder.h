#pragma once

class FMessage;

// The hook through which the messenger mirrors messages sent or posted by
// name to the network messenger. The LAN messaging layer implements it and
// installs itself with FMessenger::setForwarder(); until then there is none
// and nothing is forwarded.
class FMessageForwarder
{
public:
    // Hands (name, message) to every peer; the caller keeps its reference on
    // the message, so an implementation that keeps it takes one of its own.
    virtual void forwardMessage(const char* name, FMessage* message) = 0;

protected:
    ~FMessageForwarder() = default;
};
