#include "io/archives/fpointer.h"

#include <functional>

CM_DEFINE_CLASS(FPointer, CmObject)

int32_t FPointer::compare(const CmObject& other) const
{
    if (!other.isKindOf("FPointer"))
        return CmObject::compare(other);
    const void* otherAddress = static_cast<const FPointer&>(other).address;
    if (otherAddress == address)
        return 0;
    return std::less<const void*>()(otherAddress, address) ? 1 : -1;
}
