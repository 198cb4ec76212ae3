/*
 * Orders address keys for a sorted dictionary, using std::less because the built-in comparison
 * promises no consistent order for unrelated pointers.
 */
#include "io/archives/fpointer.h"

#include <functional>

#include "base/object/cmcast.h"

CM_DEFINE_CLASS(FPointer, CmObject)

int32_t FPointer::compare(const CmObject& other) const
{
    const FPointer* pointer = cmCast<FPointer>(&other);
    if (!pointer)
        return CmObject::compare(other);
    const void* otherAddress = pointer->address;
    if (otherAddress == address)
        return 0;
    return std::less<const void*>()(otherAddress, address) ? 1 : -1;
}
