/*
 * Serves every transfer straight from a caller's buffer, with the buffer's own fill position as
 * the only cursor. That cursor is shared, so code that moves the fill position elsewhere also
 * moves the stream, and a read after a write goes on behind the written bytes.
 */
#include "io/streams/fbufferstream.h"

#include <cstring>

#include "base/streams/cmbuffer.h"

CM_DEFINE_CLASS(FBufferStream, FStream)

void FBufferStream::rewind()
{
    if (buffer)
        buffer->rewind();
}

int64_t FBufferStream::tell()
{
    return buffer ? buffer->getFillPosition() : 0;
}

int64_t FBufferStream::seek(int64_t offset, int32_t mode)
{
    if (!buffer)
        return 0;
    const int64_t fill = buffer->getFillPosition();
    const int64_t size = buffer->getSize();
    // Stays -1 for mode 2 and unknown modes, which therefore skip the absolute branch below.
    int64_t target = -1;
    if (mode == 0)
        target = offset;
    else if (mode == 1)
        target = fill + offset;
    if (target >= 0 && target <= UINT32_MAX)
    {
        buffer->reserve(static_cast<uint32_t>(target));
        buffer->setFillPosition(static_cast<uint32_t>(target));
    }
    else if (mode == 2 && size - offset >= 0 && size - offset <= size)
    {
        // With size 100 and offset 30 the position becomes 70; an offset outside 0 to 100 moves
        // nothing.
        buffer->setFillPosition(static_cast<uint32_t>(size - offset));
    }
    return buffer->getFillPosition();
}

int64_t FBufferStream::read(void* data, int64_t count)
{
    if (!buffer || !data || count <= 0)
        return 0;
    const int64_t fill = buffer->getFillPosition();
    const int64_t size = buffer->getSize();
    int64_t n = count;
    if (fill + count > size)
    {
        // With fill 90, size 100 and count 20, only 10 bytes are copied.
        n = size - fill;
        if (n < 1)
        {
            buffer->rewind();
            return 0;
        }
    }
    std::memcpy(data, buffer->getData() + fill, static_cast<size_t>(n));
    buffer->setFillPosition(static_cast<uint32_t>(fill + n));
    return n;
}

int64_t FBufferStream::write(const void* data, int64_t count)
{
    if (!buffer || !data || count <= 0 || count > UINT32_MAX)
        return 0;
    return buffer->appendBytes(data, static_cast<uint32_t>(count)) ? count : 0;
}
