/*
 * Clones the attached object on construction and on copying; the message adopts the clone's
 * reference, so the caller keeps its own object.
 */
#include "net/message/nmessage.h"

CM_DEFINE_CLASS_RECORD(
    NMessage, FMessage, []() -> CmObject* { return NMessage::createInstance(); }, 0)

NMessage::NMessage(const char* name, CmObject* object)
    : FMessage(name), attachedObject(CmRef<CmObject>::adopt(object ? object->clone() : nullptr))
{
}

NMessage::NMessage(const NMessage& other)
    : FMessage(other),
      attachedObject(CmRef<CmObject>::adopt(other.attachedObject ? other.attachedObject->clone() : nullptr))
{
}

NMessage::~NMessage() = default;
