/*
 * Keeps a byte array behind the stream interface: size bounds the content, capacity the memory,
 * and position is where the next read or write starts. A write that outgrows the capacity goes
 * through setSize, which obtains memory in pages, and a failure there sets allocationFailed, which
 * write tests first. The archive and attribute readers size the content with setSize, check that
 * it took effect, and then fill it from the start.
 */
#include "base/streams/fmemorystream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/attributes/fattributes.h"
#include "base/streams/farchive.h"

constinit const FUID IMemoryStream::iid(0x0E7533ED, 0x80DA4E2B, 0x9DC36529, 0xC304A5DF);

CM_DEFINE_CLASS(FMemoryStream, FStream)

FMemoryStream::FMemoryStream(void* data, int32_t size)
    : data(static_cast<uint8_t*>(data)), capacity(data ? std::max(size, 0) : 0), size(data ? std::max(size, 0) : 0),
      ownsMemory(false)
{
}

// The member defaults make this an empty owning stream before write copies the bytes; a source
// without data leaves it empty.
FMemoryStream::FMemoryStream(const FMemoryStream& other) : FStream(other), IMemoryStream()
{
    write(other.data, other.size);
}

FMemoryStream::~FMemoryStream()
{
    freeOwned();
}

// Lent memory is merely forgotten. Capacity, size and position are left for the caller to bring in
// line.
void FMemoryStream::freeOwned()
{
    if (ownsMemory)
        std::free(data);
    data = nullptr;
}

FMemoryStream& FMemoryStream::assign(const FMemoryStream& other)
{
    // Going on would free the very bytes that are to be copied.
    if (&other == this)
        return *this;
    freeOwned();
    capacity = size = position = 0;
    ownsMemory = true;
    allocationFailed = false;
    setSwapFlag(other.getSwapFlag());
    write(other.data, other.size);
    return *this;
}

FMemoryStream& FMemoryStream::take(FMemoryStream& other)
{
    if (&other == this)
        return *this;
    freeOwned();
    data = other.data;
    capacity = other.capacity;
    size = other.size;
    position = other.position;
    ownsMemory = other.ownsMemory;
    setSwapFlag(other.getSwapFlag());
    // Without this, both streams would free the same block.
    other.data = nullptr;
    other.capacity = other.size = other.position = 0;
    other.ownsMemory = true;
    return *this;
}

int32_t FMemoryStream::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    if (iid == IMemoryStream::iid)
    {
        addRef();
        *object = static_cast<IMemoryStream*>(this);
        return kResultOk;
    }
    return FStream::queryInterface(iid, object);
}

void FMemoryStream::setSize(int64_t newSize)
{
    if (newSize <= 0)
    {
        freeOwned();
        capacity = size = position = 0;
        return;
    }
    // The capacity never shrinks here: with 8192 held and 100 wanted, only size changes.
    const int64_t wanted = std::max(capacity, newSize);
    // Keeps the rounding below, which adds 4095, from overflowing.
    if (wanted > INT64_MAX - kPageSize)
    {
        allocationFailed = true;
        return;
    }
    // 5000 becomes (5000 + 4095) / 4096 * 4096 = 8192. A capacity of 5000 left by compact is
    // raised to 8192 too, even for a smaller newSize.
    const int64_t newCapacity = (wanted + kPageSize - 1) / kPageSize * kPageSize;
    if (newCapacity == capacity)
    {
        size = newSize;
        return;
    }
    if (data && !ownsMemory)
    {
        allocationFailed = true;
        return;
    }

    // A stream that has let go of lent memory gets here with null data and ownsMemory still false;
    // the block taken below is its own to free.
    ownsMemory = true;
    uint8_t* block = nullptr;
    if (static_cast<uint64_t>(newCapacity) <= SIZE_MAX)
    {
        if (data)
        {
            // A failed realloc leaves the old block intact, so a fresh block and a copy are tried
            // before giving up.
            block = static_cast<uint8_t*>(std::realloc(data, static_cast<size_t>(newCapacity)));
            if (block)
                data = nullptr;  // moved into block
            else if ((block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(newCapacity)))))
                std::memcpy(block, data, static_cast<size_t>(capacity));
        }
        else
        {
            block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(newCapacity)));
        }
    }
    if (!block)
    {
        allocationFailed = true;
        freeOwned();
        capacity = size = position = 0;
        return;
    }
    std::free(data);  // the old block when it was copied; null otherwise
    data = block;
    capacity = newCapacity;
    size = newSize;
}

bool FMemoryStream::compact()
{
    if (!ownsMemory)
        return false;
    if (capacity == size)
        return true;
    // An empty content is freed outright, as realloc to 0 bytes has no portable result.
    if (size == 0)
    {
        freeOwned();
    }
    else if (auto* block = static_cast<uint8_t*>(std::realloc(data, static_cast<size_t>(size))))
    {
        data = block;
    }
    // A failed shrink keeps the larger block, which still holds the content.
    capacity = size;
    return true;
}

bool FMemoryStream::truncateAtPosition()
{
    // In 100 bytes of content, position 40 keeps 40, position -5 keeps none and position 300 keeps
    // all 100.
    size = std::clamp<int64_t>(position, 0, size);
    return compact();
}

bool FMemoryStream::writeTo(FStream* target)
{
    if (!target)
        return false;
    // The write below starts at data whatever the position is; the rewind decides only that the
    // position ends at 0.
    if (position != 0)
        rewind();
    return target->write(data, size) == size;
}

int64_t FMemoryStream::read(void* buffer, int64_t count)
{
    // The count is taken as 32 bits.
    const int64_t n = static_cast<int32_t>(count);
    // The narrowed count can differ from the one passed: 4294967297 becomes 1, and 2147483648
    // becomes negative and reads nothing.
    if (!data || !buffer || position < 0 || n <= 0)
        return 0;
    // Comparing with the difference avoids overflow in position + n. At position 90 of 100, a
    // request for 20 yields 10.
    if (n > size - position)
    {
        const int64_t remaining = size - position;
        if (remaining <= 0)
        {
            position = size;
            return 0;
        }
        std::memcpy(buffer, data + position, static_cast<size_t>(remaining));
        position = size;
        return remaining;
    }
    std::memcpy(buffer, data + position, static_cast<size_t>(n));
    position += n;
    return n;
}

int64_t FMemoryStream::write(const void* source, int64_t count)
{
    // The last test keeps position + count within int64.
    if (allocationFailed || !source || count <= 0 || position < 0 || position > INT64_MAX - count)
        return 0;
    const int64_t end = position + count;
    if (end > size)
    {
        // Saved because size changes before the gap is zeroed. With size 100, position 200 and 10
        // bytes to write, size becomes 210 and bytes 100 to 199 are cleared.
        const int64_t oldSize = size;
        if (data && end <= capacity)
            size = end;
        else
        {
            setSize(end);
            if (allocationFailed || size != end)
                return 0;
        }
        // A write after a seek beyond the end: the skipped bytes read as 0.
        if (position > oldSize)
            std::memset(data + oldSize, 0, static_cast<size_t>(position - oldSize));
    }
    std::memcpy(data + position, source, static_cast<size_t>(count));
    position = end;
    return count;
}

int64_t FMemoryStream::seek(int64_t offset, int32_t mode)
{
    switch (mode)
    {
        case 0:
            position = offset;
            break;
        case 1:
            // Saturating: a position past the int64 range is meaningless anyway.
            if (offset > 0 && position > INT64_MAX - offset)
                position = INT64_MAX;
            else if (offset < 0 && position < INT64_MIN - offset)
                position = INT64_MIN;
            else
                position += offset;
            break;
        case 2:
            // With size 100, offset -10 gives 90 and offset -150 gives -50, a position at which
            // read and write return 0.
            if (offset > 0)
                position = size;
            else
                position = size + offset;
            break;
        default:
            break;
    }
    return position;
}

bool FMemoryStream::readFromArchive(FArchive& archive)
{
    FStream* source = archive.getStream();
    int32_t stored = 0;
    if (!source || !source->readInt32(stored))
        return false;
    if (stored == 0)
        return true;
    if (stored < 0)
        return false;
    // Bounded by what the archive can still give before anything is grown.
    const int64_t remaining = source->getRemainingBytes();
    if (remaining != kUnknownRemaining && stored > remaining)
        return false;
    setSize(stored);
    // setSize returns nothing, so the size it left behind shows whether the content fits.
    if (size != stored)
        return false;
    // setSize keeps the old position when it succeeds, so the copy needs this rewind to start at
    // byte 0.
    rewind();
    const bool complete = readFrom(source, static_cast<uint32_t>(stored));
    rewind();
    return complete;
}

bool FMemoryStream::writeToArchive(FArchive& archive)
{
    FStream* target = archive.getStream();
    const int64_t stored = data ? size : 0;
    if (!target || stored > INT32_MAX)
        return false;
    if (!target->writeInt32(static_cast<int32_t>(stored)))
        return false;
    return stored == 0 || target->write(data, stored) == stored;
}

bool FMemoryStream::writeToAttributes(FAttributes& attributes)
{
    const int64_t stored = data ? size : 0;
    if (stored > UINT32_MAX)
        return false;
    return attributes.setBinaryData("Data", data, static_cast<uint32_t>(stored), false);
}

bool FMemoryStream::readFromAttributes(FAttributes& attributes)
{
    const uint32_t stored = attributes.getBinarySize("Data");
    // A missing or empty attribute gives 0 here, which also resets the position.
    setSize(stored);
    if (stored == 0)
        return true;
    if (size != static_cast<int64_t>(stored))
        return false;
    rewind();
    return attributes.getBinaryData("Data", data, stored);
}

FUnknown* createMemoryStream()
{
    return static_cast<IMemoryStream*>(new FMemoryStream);
}
