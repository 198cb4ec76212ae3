#pragma once
// FAttrBuffer: a binary block of an attribute tree over the caller's memory,
// which must outlive the tree. It never frees the memory; its clone is a
// second FAttrBuffer over the same bytes. Not registered by name: only
// attribute trees make it.

#include <cstdint>

#include "base/attributes/fattrlist.h"

class FAttrBuffer : public CmObject
{
    FATTR_DECLARE_LOCAL_CLASS(FAttrBuffer, CmObject)
public:
    FAttrBuffer(void* data, uint32_t size) : data(data), size(size) {}
    FAttrBuffer(const FAttrBuffer& other) : CmObject(other), data(other.data), size(other.size) {}
    FAttrBuffer& operator=(const FAttrBuffer&) = delete;
    CmObject* clone() const override { return new FAttrBuffer(*this); }

    void* getData() const { return data; }
    uint32_t getSize() const { return size; }

private:
    void* data;
    uint32_t size;
};
