#pragma once
// AFsBufferPool: the disk buffers of one streamer (three per stream, all of
// the streamer's buffer size, circulating through a free list) and the
// shared start buffers that hold the preloaded regions of sample files.
//
// The free list is touched only by the streamer thread and by settings
// changes made while that thread is stopped; resize allocates and frees, so
// it never runs on the audio thread. Counts that the editor reads are atomic.
//
// The start-buffer list is shared by the thread that loads samples (which
// makes and releases start buffers) and the streamer thread (which releases
// the last reference of a closed stream): a lock guards the list and each
// release's last-reference decision. A new buffer is read before it joins
// the list, so the lock is never held over file I/O.
//
// The free-memory budget is process-wide: while the sample pool loads it
// holds the bytes start buffers may still take (0: no limit).

#include <atomic>
#include <cstdint>
#include <mutex>

#include "plugin/memory/vstplugobject.h"

class AFileStreamer;
class AFileStream;
class AFsBuffer;
class AFsStartBuffer;

class AFsBufferPool : public VstPlugObject
{
public:
    static constexpr int32_t kBuffersPerStream = 3;
    static constexpr int32_t kMinStreams = 16;
    static constexpr int32_t kMaxStreams = 512;
    static constexpr int64_t kMinBudget = 1000000;

    AFsBufferPool(AFileStreamer* streamer, int32_t streamCount);
    ~AFsBufferPool() override;
    AFsBufferPool(const AFsBufferPool&) = delete;
    AFsBufferPool& operator=(const AFsBufferPool&) = delete;

    // Brings the buffers to three per target stream (none while whole
    // samples are kept in memory); buffers in use are never touched.
    void resize();
    // A free buffer, or null (the shortage flag is then set).
    AFsBuffer* takeBuffer();
    void returnBuffer(AFsBuffer* buffer);
    // Clamps n to 16..512 (0 empties the pool) and stores it as the target.
    void setStreamCount(int32_t n);
    int32_t getStreamCount() const { return targetStreams; }

    // The shared start buffer of frames + 1 frames of file from offset, read
    // now when new; null when the budget or memory refuses it.
    AFsStartBuffer* getStartBuffer(AFileStream* file, int64_t frames, int64_t offset);
    void releaseStartBuffer(AFsStartBuffer* startBuffer);

    bool takeShortage() { return shortage.exchange(0) != 0; }
    // A free buffer could be taken now.
    bool canGiveBuffer() const;
    int32_t getAllocatedCount() const { return allocated.load(std::memory_order_relaxed); }
    int32_t getFreeCount() const { return freeCount.load(std::memory_order_relaxed); }
    int32_t getStartBufferCount() const { return startBufferCount.load(std::memory_order_relaxed); }
    int64_t getStartBufferBytes() const { return startBufferBytes.load(std::memory_order_relaxed); }

    static void setFreeMemoryBudget(int64_t bytes) { budget.store(bytes); }
    static int64_t getFreeMemoryBudget() { return budget.load(); }
    // The editor's low-memory notice: armed by a preload change, ran-out set
    // when the budget refused a start buffer.
    static std::atomic<uint8_t> lowMemoryArmed;
    static std::atomic<uint8_t> lowMemoryRanOut;

private:
    void destroyFreeBuffers(int32_t count);

    static std::atomic<int64_t> budget;

    AFileStreamer* streamer = nullptr;
    AFsBuffer* freeList = nullptr;
    std::mutex startBufferLock;
    AFsStartBuffer* startBuffers = nullptr;  // guarded by startBufferLock
    std::atomic<int64_t> startBufferBytes{0};
    std::atomic<int32_t> allocated{0};
    // Read by the render and main threads (canGiveBuffer) while the
    // streamer resizes the pool.
    std::atomic<int32_t> targetStreams{0};
    std::atomic<int32_t> servedStreams{0};
    std::atomic<int32_t> startBufferCount{0};
    std::atomic<int32_t> freeCount{0};
    std::atomic<uint8_t> shortage{0};
    uint8_t resizing = 0;
};
