#pragma once
// AFsBuffer: one block of raw sample-file bytes covering the frames
// [start, end). Disk buffers hold a part of a page block (zeroed memory
// from the counted allocator's pages) that they share with the other
// buffers made with them, and circulate through the buffer pool; views
// describe memory owned elsewhere (a start buffer) and carry the keep flag,
// so they never go back to the pool. Frames are 64-bit.

#include <cstddef>
#include <cstdint>

#include "plugin/memory/vstplugobject.h"

// Pages that several disk buffers share; they go back with the last of them.
struct AFsPageBlock
{
    uint8_t* memory = nullptr;
    size_t bytes = 0;
    int32_t buffers = 0;  // the buffers in the block still alive
};

class AFsBuffer : public VstPlugObject
{
public:
    // A view without memory.
    AFsBuffer() = default;
    // The size bytes at memory in block, which counts the buffer.
    AFsBuffer(uint8_t* memory, int32_t size, AFsPageBlock* block);
    ~AFsBuffer() override;
    AFsBuffer(const AFsBuffer&) = delete;
    AFsBuffer& operator=(const AFsBuffer&) = delete;

    bool holds(int64_t frame) const { return data && frame >= start && frame < end; }
    // Makes the buffer a view of memory owned elsewhere (null empties it).
    void setView(uint8_t* bytes, int64_t first, int64_t last)
    {
        data = bytes;
        start = first;
        end = last;
    }

    AFsBuffer* next = nullptr;  // free-list link
    uint8_t* data = nullptr;
    int64_t start = 0;
    int64_t end = 0;  // exclusive
    int32_t size = 0;
    AFsPageBlock* pageBlock = nullptr;
    uint8_t keep = 0;
};
