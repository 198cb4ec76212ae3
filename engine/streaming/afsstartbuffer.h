#pragma once
// AFsStartBuffer: the preload data of one region of one sample file, shared
// by every stream and voice that uses that region (the buffer pool keys it by
// the file's path text, the frame count and the first frame). It holds
// frames x bytes per frame raw file bytes, zeroed before the read, and is
// counted: the last release destroys it.

#include <cstdint>

#include "plugin/memory/vstplugobject.h"

class AFsStartBuffer : public VstPlugObject
{
public:
    static constexpr int32_t kPathSize = 1024;

    AFsStartBuffer(int64_t frames, int32_t bytesPerFrame);
    ~AFsStartBuffer() override;
    AFsStartBuffer(const AFsStartBuffer&) = delete;
    AFsStartBuffer& operator=(const AFsStartBuffer&) = delete;

    bool matches(const char* text, int64_t frameCount, int64_t first) const;
    // Stores the key's path text (cut to kPathSize - 1 bytes).
    void setPath(const char* text);

    AFsStartBuffer* next = nullptr;  // the pool's list
    uint8_t* data = nullptr;
    int64_t frames = 0;
    int64_t size = 0;  // bytes
    int64_t start = 0;
    int64_t end = 0;
    char path[kPathSize] = {};
    uint16_t pathLength = 0;
    uint8_t loaded = 0;
    uint8_t queued = 0;
};
