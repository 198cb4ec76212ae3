#include "engine/streaming/afsbuffer.h"

#include <cstring>

#include "plugin/memory/countedallocators.h"

AFsBuffer::AFsBuffer(int32_t bytes)
{
    if (bytes <= 0)
        return;
    data = static_cast<uint8_t*>(countedNew(size_t(bytes)));
    if (!data)
        return;
    std::memset(data, 0, size_t(bytes));
    size = bytes;
    ownsData = 1;
}

AFsBuffer::~AFsBuffer()
{
    if (ownsData)
        countedDelete(data);
}
