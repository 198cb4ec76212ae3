#pragma once
// AFsBuffer: one block of raw sample-file bytes covering the frames
// [start, end). Disk buffers own their memory (from the counted allocator,
// zeroed) and circulate through the buffer pool; views describe memory owned
// elsewhere (a start buffer) and carry the keep flag, so they never go back
// to the pool. Frames are 64-bit.

#include <cstdint>

#include "plugin/memory/vstplugobject.h"

class AFsBuffer : public VstPlugObject
{
public:
    // size bytes of zeroed memory; 0 makes a view without memory.
    explicit AFsBuffer(int32_t size);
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
    uint8_t ownsData = 0;
    uint8_t keep = 0;
};
