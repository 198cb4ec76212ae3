/*
 * Holds zeroed memory for one preloaded region and the key the pool finds it by. data stays null
 * when the sizes are out of range or the allocation fails, and the pool tests for that.
 */
#include "engine/streaming/afsstartbuffer.h"

#include <cstring>

#include "plugin/memory/countedallocators.h"

AFsStartBuffer::AFsStartBuffer(int64_t frameCount, int32_t bytesPerFrame)
{
    // The division tests the product without overflowing.
    if (frameCount <= 0 || bytesPerFrame <= 0 || frameCount > INT64_MAX / bytesPerFrame)
        return;
    data = static_cast<uint8_t*>(countedNew(size_t(frameCount * bytesPerFrame)));
    if (!data)
        return;
    frames = frameCount;
    size = frameCount * bytesPerFrame;
    std::memset(data, 0, size_t(size));
}

AFsStartBuffer::~AFsStartBuffer()
{
    countedDelete(data);
}

bool AFsStartBuffer::matches(const char* text, int64_t frameCount, int64_t first) const
{
    // Compares as many bytes as setPath keeps, so a longer path still matches its cut copy.
    return frames == frameCount && start == first && std::strncmp(path, text, kPathSize - 1) == 0;
}

void AFsStartBuffer::setPath(const char* text)
{
    const size_t length = text ? strnlen(text, kPathSize - 1) : 0;
    std::memcpy(path, text ? text : "", length);
    path[length] = 0;
    pathLength = uint16_t(length);
}
