/*
 * Counts the disk buffers in a page block, so that the last one destroyed frees the pages and the
 * block.
 */
#include "engine/streaming/afsbuffer.h"

#include "plugin/memory/countedallocators.h"

AFsBuffer::AFsBuffer(uint8_t* memory, int32_t bytes, AFsPageBlock* block) : data(memory), size(bytes), pageBlock(block)
{
    ++block->buffers;
}

AFsBuffer::~AFsBuffer()
{
    if (pageBlock && --pageBlock->buffers == 0)
    {
        countedDeletePages(pageBlock->memory, pageBlock->bytes);
        delete pageBlock;
    }
}
