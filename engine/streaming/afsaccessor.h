#pragma once
// AFsAccessor: one voice's reading state on a streamed file: the ring of
// disk buffers the streamer thread fills ahead of the read position, the
// positions, the loop state and the flags.
//
// Threads: the audio thread reads and moves the read index; the streamer
// thread writes buffers at the write index and returns the ones the read
// index has passed (release index up to read index). Everything the two
// share is atomic; the ring entries are published by a release store of the
// write index and the accessor itself by a release store of `active`.
// Positions are frames: the read and fill positions count the voice's frames
// (file frames plus the loop offset).

#include <atomic>
#include <cstdint>

#include "plugin/memory/vstplugobject.h"

class AFileStream;
class AFsBuffer;
class AFsBufferPool;

class AFsAccessor : public VstPlugObject
{
public:
    static constexpr int32_t kRingSize = 64;

    AFsAccessor(int32_t index, AFsBufferPool* pool);
    ~AFsAccessor() override;
    AFsAccessor(const AFsAccessor&) = delete;
    AFsAccessor& operator=(const AFsAccessor&) = delete;

    // Gives every ring buffer without the keep flag back to the pool and
    // empties the ring (streamer thread, or while streaming is stopped).
    void returnBuffers();
    // Clears the state for a new voice on `view` (start, end, data copied).
    void reset(const AFsBuffer& view);
    static int32_t nextIndex(int32_t i) { return (i + 1) & (kRingSize - 1); }

    std::atomic<double> tuningOffset{0.0};
    std::atomic<AFsBuffer*> ring[kRingSize] = {};
    AFsBuffer* view = nullptr;  // private copy of the file's first view
    AFsBufferPool* pool = nullptr;
    std::atomic<AFileStream*> source{nullptr};
    int32_t index = 0;
    std::atomic<int64_t> readPosition{0};
    std::atomic<int64_t> fillPosition{0};
    // The next file frame the thread loads (forward-counted when reverse).
    std::atomic<int64_t> loadPosition{0};
    std::atomic<int64_t> loopOffset{0};
    std::atomic<int32_t> loopSlot{0};
    int32_t loopCount = 0;
    std::atomic<int32_t> writeIndex{0};
    std::atomic<int32_t> readIndex{0};
    std::atomic<int32_t> releaseIndex{0};
    // Offline render: the voice position up to which (exclusive) the voice
    // can read in the coming block, or kBlockEndUnknown, when the whole
    // read-ahead is waited for. Only the render thread sets and reads it.
    static constexpr int64_t kBlockEndUnknown = -1;
    int64_t blockEnd = kBlockEndUnknown;

    std::atomic<uint8_t> closing{0};
    uint8_t releaseRequested = 0;
    std::atomic<uint8_t> ended{0};
    uint8_t fullyLoaded = 0;
    std::atomic<uint8_t> active{0};
    std::atomic<uint8_t> loopBeyondPreload{0};
    uint8_t inCrossfade = 0;
    std::atomic<uint8_t> looping{0};
    uint8_t wrapped = 0;
    uint8_t sourceFullyPreloaded = 0;
};
