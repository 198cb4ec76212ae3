/*
 * Manages one malloc block together with its size and a fill position that marks where the next
 * append goes. Size changes go through resize, which also keeps the fill position within the
 * block; appends and front insertions first secure room and then copy. Sums of sizes are formed in
 * 64 bits and checked before they are narrowed to the 32-bit fields. Growth can move the block, so
 * a pointer from getData or byteAt must be fetched again after an operation that may resize.
 */
#include "base/streams/ftypesbuffer.h"
#include "base/runtime/staticthreadlocal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/text/ftypesstring.h"

namespace FTypes
{

namespace
{

// A 64-bit size that still fits the 32-bit size field.
bool fits32(uint64_t n)
{
    return n <= UINT32_MAX;
}

}  // namespace

Buffer::Buffer(uint32_t size)
{
    // The member defaults (no block, size 0) are already in place, so resize takes its fresh
    // malloc path; a size of 0 allocates nothing.
    resize(size);
}

Buffer::Buffer(uint32_t size, uint8_t fillByte)
{
    resizeAndFill(size, fillByte, true);
}

Buffer::Buffer(const void* bytes, uint32_t size)
{
    // Here size is the parameter, which hides the member that resize sets. Null bytes leave a
    // block with undefined contents.
    if (resize(size) && bytes && size > 0)
        std::memcpy(data, bytes, size);
}

Buffer::Buffer(const Buffer& other) : growStep(other.growStep)
{
    if (resize(other.size))
    {
        // Here size is the member, equal to other.size once resize has succeeded.
        if (size > 0)
            std::memcpy(data, other.data, size);
        fillPosition = other.fillPosition;
    }
}

Buffer::~Buffer()
{
    std::free(data);
    data = nullptr;
}

Buffer& Buffer::assign(const Buffer& other)
{
    // A buffer assigned to itself already has the right contents and can be returned as it is.
    if (&other == this)
        return *this;
    resize(other.size);
    if (size > 0)
        std::memcpy(data, other.data, size);
    // After a failed allocation size is 0, and the minimum keeps the fill position from pointing
    // past it.
    fillPosition = std::min(other.fillPosition, size);
    growStep = other.growStep;
    return *this;
}

Buffer& Buffer::take(Buffer& other)
{
    // Without this check a buffer taking itself would free its block and then keep the dangling
    // pointer.
    if (&other == this)
        return *this;
    std::free(data);
    data = other.data;
    size = other.size;
    fillPosition = other.fillPosition;
    other.data = nullptr;
    other.size = 0;
    other.fillPosition = 0;
    return *this;
}

void* Buffer::detach()
{
    void* block = data;
    data = nullptr;
    size = 0;
    fillPosition = 0;
    return block;
}

bool Buffer::resize(uint32_t newSize)
{
    if (newSize == size)
        return true;
    // Without a block the size is 0, so newSize is above 0 here.
    if (!data)
    {
        data = static_cast<uint8_t*>(std::malloc(newSize));
        size = data ? newSize : 0;
    }
    else if (newSize == 0)
    {
        // Zero is handled apart because the result of realloc with size 0 differs between C
        // libraries.
        std::free(data);
        data = nullptr;
        size = 0;
    }
    else if (auto* moved = static_cast<uint8_t*>(std::realloc(data, newSize)))
    {
        data = moved;
        size = newSize;
    }
    else
    {
        // realloc can fail where a fresh block still fits (fragmentation).
        auto* fresh = static_cast<uint8_t*>(std::malloc(newSize));
        // A failed realloc leaves the old block intact, so its bytes can still be copied. If this
        // allocation fails as well, the old block is freed all the same and its contents are lost.
        if (fresh)
            std::memcpy(fresh, data, std::min(size, newSize));
        std::free(data);
        data = fresh;
        size = fresh ? newSize : 0;
    }
    fillPosition = std::min(fillPosition, size);
    return size == newSize;
}

// Gives no result; a caller that depends on the room must check getSize afterwards.
void Buffer::reserve(uint32_t minimumSize)
{
    if (minimumSize > size)
        resize(minimumSize);
}

void Buffer::resizeAndFill(uint32_t newSize, uint8_t byte, bool fillAll)
{
    // Taken before the resize, which overwrites size. Growing from 10 to 16 sets only bytes 10 to
    // 15; shrinking sets none.
    const uint32_t oldSize = size;
    resize(newSize);
    if (fillAll)
        fill(byte);
    else if (size > oldSize)
        std::memset(data + oldSize, byte, size - oldSize);
}

bool Buffer::setFillPosition(uint32_t position)
{
    if (position > size)
        return false;
    fillPosition = position;
    return true;
}

void Buffer::fill(uint8_t byte)
{
    if (data && size > 0)
        std::memset(data, byte, size);
}

void Buffer::fillRemainder(uint8_t byte)
{
    if (data && fillPosition < size)
        std::memset(data + fillPosition, byte, size - fillPosition);
}

uint8_t* Buffer::byteAt(uint32_t index)
{
    if (index < size)
        return data + index;
    // Out of range reads see 0 and writes land nowhere that matters.
    static ORV_STATIC_THREAD_LOCAL uint8_t scratch;
    // Cleared on each out-of-range call, so a value written through an earlier scratch pointer is
    // not read back.
    scratch = 0;
    return &scratch;
}

bool Buffer::isEqual(const Buffer& other) const
{
    if (&other == this)
        return true;
    if (size != other.size)
        return false;
    // The test for 0 keeps memcmp away from the null pointers of empty buffers.
    return size == 0 || std::memcmp(data, other.data, size) == 0;
}

bool Buffer::growForAppend(uint32_t count)
{
    const uint64_t needed = static_cast<uint64_t>(fillPosition) + count;
    if (needed <= size)
        return true;
    if (!fits32(needed))
        return false;
    // With size 4096, fill position 4090 and the default step, appending 10 bytes needs 4100 but
    // grows to 4096 + 10 + 4096 = 8202, so the following small appends need no reallocation. Near
    // the limit the target is capped at the largest 32-bit size.
    const uint64_t stepped = static_cast<uint64_t>(size) + count + growStep;
    const uint64_t target = std::min<uint64_t>(std::max(needed, stepped), UINT32_MAX);
    return resize(static_cast<uint32_t>(target));
}

bool Buffer::appendBytes(const void* bytes, uint32_t count)
{
    // The bytes must not lie in this buffer's own block, since growing can move that block before
    // they are copied.
    if (!bytes)
        return false;
    // The data test covers a count of 0 on an empty buffer, where no growth is needed and there is
    // still no block.
    if (!growForAppend(count) || !data)
        return false;
    if (count > 0)
        std::memcpy(data + fillPosition, bytes, count);
    fillPosition += count;
    return true;
}

bool Buffer::appendByte(uint8_t byte)
{
    if (fillPosition == size && fits32(static_cast<uint64_t>(fillPosition) + growStep))
        resize(fillPosition + growStep);
    // Tested again because the growth may have failed or been skipped near the 32-bit limit.
    if (fillPosition < size)
        data[fillPosition++] = byte;
    return true;
}

bool Buffer::appendString(const char* text)
{
    if (!text)
        return false;
    const size_t length = std::strlen(text);
    return fits32(length) && appendBytes(text, static_cast<uint32_t>(length));
}

bool Buffer::appendStringWithTerminator(const String& text)
{
    // The fill position ends up behind the terminator, so a later append does not continue this
    // text but starts a new one after the zero.
    const char* characters = text.text() ? text.text() : "";
    return appendBytes(characters, static_cast<uint32_t>(std::strlen(characters)) + 1);
}

// With size 10, fill position 6 and count 4, bytes 0 to 9 move to 4 to 13 and the fill position
// becomes 10. The first count bytes keep old contents until the caller overwrites them. Callers
// pass a count of at least 1.
bool Buffer::growAtFront(uint32_t count)
{
    const uint64_t newSize = static_cast<uint64_t>(size) + count;
    if (!fits32(newSize))
        return false;
    const uint32_t oldSize = size;
    const uint32_t oldFill = fillPosition;
    if (!resize(static_cast<uint32_t>(newSize)))
        return false;
    // The old and new ranges overlap whenever count is below the old size, which memcpy does not
    // allow.
    std::memmove(data + count, data, oldSize);
    fillPosition = oldFill + count;
    return true;
}

bool Buffer::prependByte(uint8_t byte)
{
    if (!growAtFront(1))
        return false;
    data[0] = byte;
    return true;
}

bool Buffer::prependString(const char* text)
{
    if (!text || !*text)
        return false;
    const size_t length = std::strlen(text);
    if (!fits32(length) || !growAtFront(static_cast<uint32_t>(length)))
        return false;
    std::memcpy(data, text, length);
    return true;
}

void Buffer::insertSpaceAtFront(uint32_t count, bool zero)
{
    // A count of 0 is turned away first, so growAtFront is not entered with nothing to insert.
    if (count == 0 || !growAtFront(count))
        return;
    if (zero)
        std::memset(data, 0, count);
}

bool Buffer::copyWithin(uint32_t from, uint32_t to, uint32_t count)
{
    if (count == 0 || static_cast<uint64_t>(from) + count > size)
        return false;
    const uint64_t end = static_cast<uint64_t>(to) + count;
    // With size 10, copying 4 bytes from 6 to 8 ends at 12: the block grows to 12 and bytes 6 to 9
    // land in 8 to 11. The 32-bit check must come before the cast. The fill position does not
    // move.
    if (end > size && (!fits32(end) || !resize(static_cast<uint32_t>(end))))
        return false;
    std::memmove(data + to, data + from, count);
    return true;
}

}  // namespace FTypes
