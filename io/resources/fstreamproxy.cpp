/*
 * Maps a window onto part of another stream. The position is held as an absolute position in that
 * stream and becomes relative to the window only in the results of seek() and tell(). read() and
 * write() both pass through limitCount(), which places the underlying stream and cuts the count to
 * the window, and then take over the position the stream reports.
 */
#include "io/resources/fstreamproxy.h"

CM_DEFINE_CLASS(FStreamProxy, FStream)

namespace
{

// Sums and differences of positions saturate at the 64-bit limits: a window
// whose start and length come from a damaged file may lie anywhere.
int64_t addClamped(int64_t a, int64_t b)
{
    int64_t sum = 0;
    // A sum overflows only when both values have the same sign, so the sign of b tells which limit
    // was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

int64_t subtractClamped(int64_t a, int64_t b)
{
    int64_t difference = 0;
    // Here a negative b means overflow upwards: 0 - INT64_MIN gives INT64_MAX.
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? INT64_MAX : INT64_MIN;
    return difference;
}

}  // namespace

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

int64_t FStreamProxy::windowEnd() const
{
    return length > 0 ? addClamped(start, length) : INT64_MAX;
}

int64_t FStreamProxy::limitCount(int64_t count)
{
    if (stream->seek(position, 0) < 0)
        return -1;
    if (length <= 0)
        return count;
    // With start 100, length 50 and position 140, 10 bytes are left and a request for 64 becomes
    // 10; at position 150 the result is 0.
    const int64_t left = subtractClamped(windowEnd(), position);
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
    // The position follows the stream, not the requested count, so a short transfer is accounted
    // for. If tell() fails, the old position stays.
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
    // Without a length only the underlying stream knows where its end is, so it has to carry out
    // this seek itself.
    if (mode == 2 && length <= 0)
    {
        const int64_t now = stream->seek(offset, 2);
        if (now < 0)
            return -1;
        position = now < start ? start : now;
        return subtractClamped(position, start);
    }

    const int64_t end = windowEnd();
    int64_t target = start;
    switch (mode)
    {
        case 0:
            target = addClamped(start, offset);
            break;
        case 1:
            target = addClamped(position, offset);
            break;
        // With start 100 and length 50, an offset of -10 gives 140, returned as 40.
        case 2:
            target = addClamped(end, offset);
            break;
        default:
            break;
    }
    if (target < start)
        target = start;
    if (target > end)
        target = end;
    position = target;
    return subtractClamped(position, start);
}

int64_t FStreamProxy::tell()
{
    return stream ? subtractClamped(position, start) : -1;
}
