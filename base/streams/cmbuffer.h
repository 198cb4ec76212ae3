#pragma once
// CmBuffer: the reference-counted form of FTypes::Buffer, so every buffer
// operation applies to it. Two CmBuffers are equal when their sizes and bytes
// are (fill position and grow step do not count). Stored form, in the
// stream's byte order: 32-bit size n, 32-bit fill position, then n raw bytes.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/streams/ftypesbuffer.h"

class FStream;

class CmBuffer : public CmObject, public FTypes::Buffer
{
    CM_DECLARE_CLASS(CmBuffer, CmObject)
public:
    CmBuffer() = default;
    // size bytes, contents undefined; size 0 when the allocation fails.
    explicit CmBuffer(uint32_t size) : FTypes::Buffer(size) {}
    CmBuffer(uint32_t size, uint8_t fillByte) : FTypes::Buffer(size, fillByte) {}
    CmBuffer(const void* bytes, uint32_t size) : FTypes::Buffer(bytes, size) {}
    CmBuffer(const CmBuffer& other) : CmObject(other), FTypes::Buffer(other) {}
    CmBuffer& operator=(const CmBuffer& other) { return assign(other); }
    CmBuffer& assign(const CmBuffer& other);

    bool isEqual(const CmObject& other) const override;
    using FTypes::Buffer::isEqual;
    // Settles the choice between the two bases' forms for a CmBuffer argument.
    bool isEqual(const CmBuffer& other) const { return FTypes::Buffer::isEqual(other); }

    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;
    // False when a part does not go out whole.
    bool writeToStream(FStream& stream);
    // False, with the buffer empty, on a short read or a stored size the
    // stream cannot hold; a stored fill position beyond the size is clamped.
    bool readFromStream(FStream& stream);
};
