/*
 * Keeps a stream's bytes in one block of memory and replaces the handle-based transfers with
 * copies at a position. Writes past the capacity grow an owned block, while a caller's block
 * refuses them. A failed allocation drops the data and latches a flag that isOpen reports, which
 * is how the inherited typed methods learn of it.
 */
#include "plugin/streams/vstmemorystream.h"

#include <cstring>

#include "plugin/memory/countedallocators.h"

VstMemoryStream::VstMemoryStream() = default;

VstMemoryStream::VstMemoryStream(void* external, int64_t length)
    : buffer(static_cast<uint8_t*>(external)), capacity(external && length > 0 ? length : 0), size(capacity),
      ownsBuffer(false)
{
}

VstMemoryStream::~VstMemoryStream()
{
    if (ownsBuffer && buffer)
        countedDelete(buffer);
}

int64_t VstMemoryStream::tell()
{
    return position;
}

void VstMemoryStream::rewind()
{
    position = 0;
}

int64_t VstMemoryStream::seek(int64_t offset, int32_t mode)
{
    if (mode == 0)
        position = offset;
    else if (mode == 1)
        position += offset;
    else if (mode == 2)
        position = size + offset > size ? size : size + offset;
    return position;
}

int64_t VstMemoryStream::getSize()
{
    return size;
}

int64_t VstMemoryStream::read(void* destination, int64_t length)
{
    if (!buffer || position < 0 || length < 0)
        return 0;
    int64_t count = length < size - position ? length : size - position;
    if (count <= 0)
    {
        position = size;
        return 0;
    }
    // A null destination skips the bytes: the position still advances.
    if (destination)
        std::memcpy(destination, buffer + position, size_t(count));
    position += count;
    return count;
}

bool VstMemoryStream::grow(int64_t needed)
{
    if (needed <= capacity)
        return true;
    int64_t newCapacity = capacity < growthBlock ? growthBlock : capacity;
    // Rounds the shortfall up to whole blocks: from 16384 with 40000 needed, two blocks are added,
    // giving 49152.
    if (newCapacity < needed)
        newCapacity += (needed - newCapacity + growthBlock - 1) / growthBlock * growthBlock;
    uint8_t* larger = static_cast<uint8_t*>(countedNew(size_t(newCapacity)));
    if (!larger)
        return false;
    if (buffer)
    {
        // Copies the whole capacity, not just size, so bytes reserved or stored beyond the data
        // size survive.
        std::memcpy(larger, buffer, size_t(capacity));
        countedDelete(buffer);
    }
    buffer = larger;
    capacity = newCapacity;
    return true;
}

void VstMemoryStream::fail()
{
    if (ownsBuffer && buffer)
        countedDelete(buffer);
    // Clearing the pointer keeps the destructor from freeing the block again.
    if (ownsBuffer)
        buffer = nullptr;
    failed = true;
    capacity = size = position = 0;
}

int64_t VstMemoryStream::write(const void* data, int64_t length)
{
    if (failed || length < 0 || position < 0)
        return 0;
    int64_t end = position + length;
    if (!ownsBuffer)
    {
        // Refused whole, with no partial write, and the stream stays open.
        if (end > capacity)
            return 0;
    }
    else if (end > capacity && !grow(end))
    {
        fail();
        return 0;
    }
    // Without a buffer the capacity is 0, so only an empty write at position 0 gets here.
    if (!buffer)
        return length;
    if (data && length > 0)
        std::memcpy(buffer + position, data, size_t(length));
    position = end;
    // Overwriting earlier bytes never shortens the data.
    if (position > size)
        size = position;
    return length;
}

bool VstMemoryStream::isOpen()
{
    return !failed;
}

void VstMemoryStream::reserve(int64_t bytes)
{
    // A failed reservation also discards the data already held.
    if (ownsBuffer && !failed && bytes > capacity && !grow(bytes))
        fail();
}

void VstMemoryStream::setGrowthBlock(int64_t bytes)
{
    // Keeps the divisor in grow positive; the new step applies from the next growth.
    if (bytes > 0)
        growthBlock = bytes;
}

int64_t VstMemoryStream::getGrowthBlock()
{
    return growthBlock;
}
