#include "io/resources/fstreamproxy.h"

CM_DEFINE_CLASS(FStreamProxy, FStream)

FStreamProxy::FStreamProxy(FStream* stream, int64_t start, int64_t length)
    : stream(stream), start(start), position(start), length(length)
{
    if (stream)
    {
        setSwapFlag(stream->getSwapFlag());
        setFileType(stream->getFileType());
    }
}

FStreamProxy::FStreamProxy(const FStreamProxy& other)
    : FStream(other), stream(other.stream), start(other.start), position(other.position), length(other.length)
{
}

void FStreamProxy::rewind()
{
    position = start;
}

void FStreamProxy::flush()
{
    if (stream)
        stream->flush();
}

int64_t FStreamProxy::limitCount(int64_t count)
{
    if (stream->seek(position, 0) < 0)
        return -1;
    if (length <= 0)
        return count;
    const int64_t left = start + length - position;
    if (left < 0)
        return -1;
    return count < left ? count : left;
}

int64_t FStreamProxy::read(void* buffer, int64_t count)
{
    if (!stream)
        return -1;
    const int64_t allowed = limitCount(count);
    if (allowed <= 0)
        return allowed;
    const int64_t got = stream->read(buffer, allowed);
    const int64_t now = stream->tell();
    if (now >= 0)
        position = now;
    return got;
}

int64_t FStreamProxy::write(const void* data, int64_t count)
{
    if (!stream)
        return -1;
    const int64_t allowed = limitCount(count);
    if (allowed <= 0)
        return allowed;
    const int64_t written = stream->write(data, allowed);
    const int64_t now = stream->tell();
    if (now >= 0)
        position = now;
    return written;
}

int64_t FStreamProxy::seek(int64_t offset, int32_t mode)
{
    if (!stream)
        return -1;
    if (mode == 2 && length <= 0)
    {
        const int64_t now = stream->seek(offset, 2);
        if (now < 0)
            return -1;
        position = now < start ? start : now;
        return position - start;
    }

    int64_t target = start;
    switch (mode)
    {
        case 0:
            target = start + offset;
            break;
        case 1:
            target = position + offset;
            break;
        case 2:
            target = start + length + offset;
            break;
        default:
            break;
    }
    if (target < start)
        target = start;
    if (length > 0 && target > start + length)
        target = start + length;
    position = target;
    return position - start;
}

int64_t FStreamProxy::tell()
{
    return stream ? position - start : -1;
}
