#include "engine/streaming/afsbuffer.h"

#include "plugin/memory/countedallocators.h"

AFsBuffer::AFsBuffer(int32_t bytes)
{
    if (bytes <= 0)
        return;
    // A pool holds many buffers of which a render may fill only a few: the
    // pages of one are mapped when the streamer first writes them.
    data = static_cast<uint8_t*>(countedNewPages(size_t(bytes)));
    if (!data)
        return;
    size = bytes;
    ownsData = 1;
}

AFsBuffer::AFsBuffer(uint8_t* memory, int32_t bytes, AFsPageBlock* block) : data(memory), size(bytes), pageBlock(block)
{
    ++block->buffers;
}

AFsBuffer::~AFsBuffer()
{
    if (ownsData)
        countedDeletePages(data, size_t(size));
    if (pageBlock && --pageBlock->buffers == 0)
    {
        countedDeletePages(pageBlock->memory, pageBlock->bytes);
        delete pageBlock;
    }
}
