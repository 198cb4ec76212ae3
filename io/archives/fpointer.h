#pragma once
// FPointer: an address held as an object, the key of the simple archive's
// table of what it wrote. Ordered by address; holds the whole pointer.

#include "base/object/cmobject.h"

class FPointer : public CmObject
{
    CM_DECLARE_CLASS(FPointer, CmObject)
public:
    explicit FPointer(const void* address = nullptr) : address(address) {}
    FPointer(const FPointer& other) : CmObject(other), address(other.address) {}

    // 0 for the same address, 1 when the other's address is lower, -1
    // otherwise. An object that is no FPointer is ordered as CmObject orders
    // objects.
    int32_t compare(const CmObject& other) const override;

    const void* getAddress() const { return address; }
    void setAddress(const void* newAddress) { address = newAddress; }

private:
    const void* address;
};
