#pragma once
// AFileStreamer: the disk streaming of one sample pool. Its thread keeps the
// ring of every active accessor filled ahead of the voice's read position;
// it owns the 1024 accessors, the 32-word mask of allocated ones, the 1025
// stream nodes, the buffer pool, the streaming settings and a use of the
// program's shared sample converter.
//
// Threads: the audio thread allocates accessors and takes and returns stream
// nodes (only it does); the streamer thread refills active accessors and
// completes closing ones; settings changes come from the editor or loading
// code and stop the thread first (stopAll), so buffers are never rebuilt
// under it. Mask words, counters and flags are atomic.

#include <atomic>
#include <cstdint>

#include "base/threads/sync/fcondition.h"
#include "base/threads/workers/fthread.h"
#include "plugin/memory/vstplugobject.h"

class AFsAccessor;
class AFsBufferPool;
class AFsStream;
class AFileStream;
class IntFloatConverter;

class AFileStreamer : public VstPlugObject, public FThread, public FCondition
{
public:
    static constexpr int32_t kAccessorCount = 1024;
    static constexpr int32_t kMaskWords = kAccessorCount / 32;
    static constexpr int32_t kStreamNodeCount = kAccessorCount + 1;
    static constexpr int32_t kMinPreloadFrames = 32768;
    // Preload frames meaning that whole samples stay in memory.
    static constexpr int32_t kWholeSample = 1000000000;
    static constexpr double kWholeSampleSeconds = 60.0;
    static constexpr int32_t kDefaultBufferSize = 0x18000;
    static constexpr int32_t kStopJoinMilliseconds = 5000;

    struct ModeSettings
    {
        int32_t idleSleep;
        int32_t busySleep;
        int32_t refillSleep;
        int32_t refillsPerBatch;
    };
    static const ModeSettings kModes[4];

    AFileStreamer(double sampleRate, void* owner, double preloadSeconds, int32_t streamCount, bool streamingEnabled);
    ~AFileStreamer() override;

    int32_t run() override;
    const char* getName() const override { return "AFileStreamer"; }

    // Requests the service loop and starts the thread when it is not running.
    void start();
    // Ends the service loop and joins the thread (5000 ms at most; a thread
    // that does not stop is reported and left running, never cancelled).
    void stopThread();
    // Stops the thread and frees every active accessor's buffers.
    void stopAll();
    void setMode(int32_t mode);
    int32_t getMode() const { return mode.load(); }
    void setStreamCount(int32_t n);
    int32_t getStreamCount() const { return streamCount; }
    void setBufferSize(int32_t bytes);
    int32_t getBufferSize() const { return bufferSize; }
    void setRefillThreshold(int32_t frames) { refillThreshold = frames; }
    int32_t getRefillThreshold() const { return refillThreshold; }
    void setPreloadSeconds(double seconds);
    double getPreloadSeconds() const { return preloadSeconds; }
    void setMinPreloadFrames(int32_t frames);
    int32_t getMinPreloadFrames() const { return minPreloadFrames; }
    int32_t getPreloadFrames() const { return preloadFrames; }
    void setSampleRate(double rate);
    double getSampleRate() const { return sampleRate; }
    bool isStreamingEnabled() const { return streamingEnabled != 0; }

    void setBusy(bool on);
    bool takeBusySeen() { return busySeen.exchange(0) != 0; }
    void setUnderrun() { underrun.store(1, std::memory_order_relaxed); }
    bool takeUnderrun() { return underrun.exchange(0) != 0; }
    // A stream read sample data from its file; the editor's disk lamp asks
    // (and clears) it.
    void noteDiskRead() { diskReadSeen.store(1, std::memory_order_relaxed); }
    bool takeDiskRead() { return diskReadSeen.exchange(0) != 0; }
    void setRenderBusy(bool on) { renderBusy.store(on ? 1 : 0, std::memory_order_relaxed); }
    bool isThreadRunning() const { return threadRunning.load() != 0; }

    // Audio thread: an accessor for stream, or null when all are in use.
    AFsAccessor* allocateAccessor(AFileStream* stream);
    void releaseAccessorBit(AFsAccessor* accessor);
    AFsAccessor* getAccessor(int32_t index) const;
    int32_t getAllocatedCount() const { return allocatedCount.load(); }
    uint32_t getMaskWord(int32_t word) const { return activeMask[word].load(); }
    // Clears every mask word and the active flags of accessors 0..31.
    void clearActiveMask();

    // Audio thread: stream nodes.
    AFsStream* takeStreamNode();
    void returnStreamNode(AFsStream* node);

    // A stream still lacks data: one that lacks what its voice reads in the
    // coming block (AFsAccessor::blockEnd) and that the thread can load or is
    // loading; without a block end, one below its whole read-ahead.
    bool isStreamingPending() const;
    // The streams that are pending as above: the disk requests outstanding.
    // Counting stops at limit.
    int32_t countPendingStreams(int32_t limit = kAccessorCount) const;
    // Offline render thread: waits (at least `milliseconds`, or the time the
    // refill threshold lasts) until no stream is pending, waking the thread
    // and looking again every kPendingPollMicroseconds; past the limit it
    // sleeps 20 ms more and returns.
    void waitForStreaming(int32_t milliseconds);
    static constexpr int32_t kPendingPollMicroseconds = 50;

    AFsBufferPool* getBufferPool() const { return pool; }
    IntFloatConverter* getConverter() const { return converter; }
    // The converter module's description ("" without one), terminated
    // within length.
    void getConverterInfo(char* buffer, int32_t length) const;

private:
    bool hasBlockData(const AFsAccessor* accessor) const;
    void applyMode();
    void startThread();

    double preloadSeconds;
    double sampleRate;
    int32_t minPreloadFrames = kMinPreloadFrames;
    AFsAccessor* accessors[kAccessorCount] = {};
    std::atomic<uint32_t> activeMask[kMaskWords] = {};
    AFsBufferPool* pool = nullptr;
    AFsStream* freeNodes = nullptr;
    AFsStream* nodes[kStreamNodeCount] = {};
    int32_t searchIndex = 0;
    int32_t preloadFrames = kMinPreloadFrames;
    std::atomic<int32_t> allocatedCount{0};
    int32_t streamCount;
    std::atomic<int32_t> busyCount{0};
    std::atomic<uint8_t> busySeen{0};
    std::atomic<int32_t> mode{3};
    ModeSettings settings = kModes[3];
    int32_t bufferSize = kDefaultBufferSize;
    int32_t refillThreshold = kDefaultBufferSize;
    std::atomic<uint8_t> underrun{0};
    std::atomic<uint8_t> diskReadSeen{0};
    std::atomic<uint8_t> renderBusy{0};
    uint8_t streamingEnabled;
    std::atomic<uint8_t> restartRequest{0};
    std::atomic<uint8_t> serviceRunning{0};
    // Set by stopAll until the next start: unlike serviceRunning, the thread
    // never writes it, so a stop that races the thread's start-up holds.
    std::atomic<uint8_t> stopRequested{0};
    std::atomic<uint8_t> threadRunning{0};
    bool threadStarted = false;  // started and not yet joined
    IntFloatConverter* converter = nullptr;
};
