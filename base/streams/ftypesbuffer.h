#pragma once
// FTypes::Buffer: the plain growable byte block. It keeps the allocated size
// apart from the fill position, the number of bytes written by the append
// operations (invariant: fill position <= size). Appends that need room grow
// the block by at least the grow step, so building a text or a document from
// many small pieces costs few reallocations. The block comes from malloc and
// is owned; copies copy the bytes. Allocation failure shows as size 0 or as
// false, never as an exception.

#include <cstdint>

namespace FTypes
{

class String;

class Buffer
{
public:
    static constexpr uint32_t kDefaultGrowStep = 4096;

    Buffer() = default;
    // size bytes, contents undefined; size 0 when the allocation fails.
    explicit Buffer(uint32_t size);
    // size bytes, each set to fillByte.
    Buffer(uint32_t size, uint8_t fillByte);
    // A copy of size bytes; the fill position stays 0 (appends overwrite them).
    Buffer(const void* bytes, uint32_t size);
    // Same size, fill position and grow step; size 0 when the allocation fails.
    Buffer(const Buffer& other);
    ~Buffer();

    Buffer& operator=(const Buffer& other) { return assign(other); }
    Buffer& assign(const Buffer& other);
    // Takes other's block, size and fill position (the own grow step stays)
    // and leaves other empty.
    Buffer& take(Buffer& other);
    // Hands the block to the caller (who frees it with free()) and empties
    // the buffer.
    void* detach();

    uint8_t* getData() const { return data; }
    uint32_t getSize() const { return size; }
    uint32_t getFillPosition() const { return fillPosition; }
    uint32_t getGrowStep() const { return growStep; }

    // Sets the allocated size exactly (0 frees the block) and lowers the fill
    // position to it. When the block cannot be had the buffer ends up empty.
    // True when the size is now newSize.
    bool resize(uint32_t newSize);
    // resize only when minimumSize is larger than the size; never shrinks.
    void reserve(uint32_t minimumSize);
    // resize, then set every byte (fillAll) or only the added ones to byte.
    void resizeAndFill(uint32_t newSize, uint8_t byte, bool fillAll);
    // False (position kept) when position > size.
    bool setFillPosition(uint32_t position);
    void rewind() { fillPosition = 0; }
    void fill(uint8_t byte);
    // The bytes from the fill position to the end of the block.
    void fillRemainder(uint8_t byte);
    // The byte at index, or (index >= size) a scratch byte set to 0.
    uint8_t* byteAt(uint32_t index);
    // Same size and bytes; fill positions and grow steps do not count.
    bool isEqual(const Buffer& other) const;

    // Appends at the fill position, growing to max(fill + count,
    // size + count + grow step) when needed. False for null bytes or when the
    // room cannot be had.
    bool appendBytes(const void* bytes, uint32_t count);
    // Grows by exactly the grow step when full; a byte that finds no room is
    // dropped. Always true.
    bool appendByte(uint8_t byte);
    // The characters without the terminator; false for null.
    bool appendString(const char* text);
    // The characters and the terminator (a single 0 for an empty string).
    bool appendStringWithTerminator(const String& text);
    // Grow by the inserted length, move the whole block up, write at the
    // front and advance the fill position. False (unchanged) when the block
    // cannot grow; prependString is also false for null or empty text.
    bool prependByte(uint8_t byte);
    bool prependString(const char* text);
    // Grows by count, moves the old bytes up, zeroes the freed front bytes
    // when zero is set and advances the fill position; unchanged on failure.
    void insertSpaceAtFront(uint32_t count, bool zero);
    // Copies count bytes from offset from to offset to (ranges may overlap),
    // growing to to + count when needed. False for count 0, a source run past
    // the size, or when the block cannot grow.
    bool copyWithin(uint32_t from, uint32_t to, uint32_t count);

private:
    uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t fillPosition = 0;
    uint32_t growStep = kDefaultGrowStep;

    bool growForAppend(uint32_t count);
    bool growAtFront(uint32_t count);
};

}  // namespace FTypes
