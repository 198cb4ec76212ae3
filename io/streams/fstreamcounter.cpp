/*
 * Tracks a position and the highest position reached, so that output can be measured with the same
 * calls that would write it.
 */
#include "io/streams/fstreamcounter.h"

#include <algorithm>

CM_DEFINE_CLASS(FStreamCounter, FStream)

int64_t FStreamCounter::write(const void*, int64_t count)
{
    // Refuses a count that would push the position past INT64_MAX.
    if (count <= 0 || position > INT64_MAX - count)
        return 0;
    position += count;
    size = std::max(size, position);
    return count;
}

int64_t FStreamCounter::seek(int64_t offset, int32_t mode)
{
    int64_t target = 0;
    if (mode == 0)
        target = offset;
    else if (mode == 1)
        target = position + offset;
    else if (mode == 2)
        target = size - offset;
    else
        return -1;
    position = std::max<int64_t>(target, 0);
    size = std::max(size, position);
    return position;
}
