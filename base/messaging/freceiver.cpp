/*
 * Ties a receiver's identity to the program-wide id set: building one by value draws an id,
 * destroying a receiver gives its id back, and receivers compare by id alone.
 */
#include "base/messaging/freceiver.h"

#include "base/messaging/fidset.h"

CM_DEFINE_CLASS(FReceiver, CmObject)

FReceiver::FReceiver(int32_t value) : id(FIDSet::global().allocate()), value(value) {}

FReceiver::FReceiver(GivenId given) : id(given.id), value(0) {}

FReceiver::~FReceiver()
{
    FIDSet::global().release(id);
}

int32_t FReceiver::compare(const CmObject& other) const
{
    if (!other.isKindOf("FReceiver"))
        return CmObject::compare(other);
    const int32_t otherId = static_cast<const FReceiver&>(other).id;
    if (id == otherId)
        return 0;
    return id > otherId ? 1 : -1;
}
