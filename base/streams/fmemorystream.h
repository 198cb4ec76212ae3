#pragma once
// FMemoryStream: the stream over a block of memory, either one it allocates,
// grows in whole 4096-byte pages and frees itself, or one a caller lends it at
// a fixed size. Once an allocation fails the stream stays unusable: isValid
// turns false and every later write returns 0. Reads past the end return 0
// and park the position at the end; the position may lie beyond the end or,
// after a seek, before 0.

#include <cstdint>

#include "base/streams/fstream.h"
#include "base/streams/imemorystream.h"

class FMemoryStream : public FStream, public IMemoryStream
{
    CM_DECLARE_CLASS(FMemoryStream, FStream)
public:
    static constexpr int64_t kPageSize = 4096;

    // Empty and owning.
    FMemoryStream() = default;
    // Over size lent bytes: the caller keeps the memory, the stream never
    // grows it.
    FMemoryStream(void* data, int32_t size);
    // An owning stream with other's file type, swap flag and bytes; its
    // position is left at the end.
    FMemoryStream(const FMemoryStream& other);
    ~FMemoryStream() override;
    FMemoryStream& operator=(const FMemoryStream& other) { return assign(other); }

    // Empties this stream into an owning one with other's swap flag (not its
    // file type) and bytes; position at the end.
    FMemoryStream& assign(const FMemoryStream& other);
    // Takes other's memory, sizes, position, ownership and swap flag; other is
    // left empty and owning.
    FMemoryStream& take(FMemoryStream& other);

    // One count for every face.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return FStream::addRef(); }
    int32_t release() override { return FStream::release(); }

    uint8_t* getData() const { return data; }
    int64_t getSize() const { return size; }
    int64_t getCapacity() const { return capacity; }
    bool ownsData() const { return ownsMemory; }
    // Sets the content size; the capacity grows in whole pages. newSize <= 0
    // empties the stream. Growing lent memory or failing to allocate makes the
    // stream unusable. Bytes between the old and the new size are undefined.
    void setSize(int64_t newSize);
    // Shrinks the capacity to the size; false for lent memory.
    bool compact();
    // Cuts the content at the position (kept within 0..size), then compacts.
    bool truncateAtPosition();

    // Archive form: int32 size (0 without data), then the bytes. Writing
    // refuses a content beyond the 32-bit field. Reading a size of 0 leaves
    // the stream as it is; otherwise the content is replaced and the stream
    // rewound. A size beyond what the archive's stream still holds, one the
    // stream cannot be grown to and a short copy give false.
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;
    // Attribute form: the binary attribute "Data" over this stream's own
    // memory, not copied: the stream must stay alive and unchanged while the
    // tree is used. Reading replaces the content by a copy of "Data" (an
    // empty stream when absent) and rewinds; false when the stream cannot
    // hold it.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

    void rewind() override { position = 0; }
    bool isValid() override { return !allocationFailed; }
    // The whole content in one raw write of the target.
    bool writeTo(FStream* target) override;
    using FStream::read;
    using FStream::seek;
    using FStream::tell;
    using FStream::write;
    using FStream::writeTo;

    // Counts are taken as their low 32 bits.
    int64_t read(void* buffer, int64_t count) override;
    // Bytes skipped over by a write beyond the end are zeroed.
    int64_t write(const void* source, int64_t count) override;
    // Mode 2 clamps at the end; no mode clamps at 0; other modes change nothing.
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override { return position; }
    int64_t getRemainingBytes() override { return position >= 0 && position < size ? size - position : 0; }

private:
    void freeOwned();

    uint8_t* data = nullptr;
    int64_t capacity = 0;
    int64_t size = 0;
    bool ownsMemory = true;
    bool allocationFailed = false;
    int64_t position = 0;
};

// Host-class factory: a new empty owning memory stream, returned as its
// IMemoryStream face holding the creation reference.
FUnknown* createMemoryStream();
