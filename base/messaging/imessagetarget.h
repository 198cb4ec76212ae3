#pragma once

#include <cstdint>

#include "base/object/funknown.h"

class IMessage;

// The receiving face of objects that are not CmObjects: posted messages and
// IMessenger::sendMessage reach them through it.
class IMessageTarget : public FUnknown
{
public:
    // The receiver's answer; the caller keeps its reference on the message.
    virtual int32_t receiveMessage(IMessage* message) = 0;

    // 47082185-6D5D-4217-928D-E11DB0418A03
    static const FUID iid;

protected:
    ~IMessageTarget() = default;
};
