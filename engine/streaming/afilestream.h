#pragma once
// AFileStream: a sample file as the voices play it. It stays open for
// reading, knows the zone's playback range [start, end) (end is exclusive
// for playback; the start buffers hold one frame more for interpolation),
// up to four loops with crossfades and tuning, an optional reverse
// direction, and keeps the start of the range (and of the release part and
// the loops) in shared start buffers. Every voice opens its own accessor
// through a stream node; the streamer thread refills the accessor's ring.
//
// Audio thread: openAccessor, read, release, isEnded, closeAccessor and
// getPitchOffset allocate nothing, do no file I/O and take no lock.
// Streamer thread: refill. Configuration (setRange, setLoop, setReverse,
// setPreloadWhole) holds the stream's busy counter, during which reads give
// silence and refills are skipped.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/samples/audiofile.h"

class AFileStreamer;
class AFsAccessor;
class AFsBuffer;
class AFsLoop;
class AFsStartBuffer;
class AFsStream;

// A zone's loop as the stream takes it: frames, tuning offset, crossfade
// length in frames and the mode (1 forward, 2 forward-backward, 4 reverse).
struct AFsLoopInfo
{
    int64_t start = 0;
    int64_t end = 0;
    double tuning = 0;
    int32_t crossfade = 0;
    int32_t mode = 0;
};

class AFileStream : public AudioFile
{
public:
    static constexpr int32_t kLoopCount = 4;
    static constexpr int32_t kEndFadeFrames = 64;
    static constexpr int32_t kFileBlock = 4096;
    static constexpr int32_t kMaxLoopStartBuffer = 65536;
    enum View : int32_t
    {
        kMainView = 0,
        kReleaseView = 1,
        kSustainLoopView = 2,
        kReleaseLoopView = 3,
    };

    AFileStream(AFileStreamer* streamer, const VstPath& path);
    ~AFileStream() override;

    virtual bool setRange(int64_t start, int64_t end, int64_t offset, bool force);
    // info null clears the slot. False for a bad slot or a failed buffer.
    virtual bool setLoop(const AFsLoopInfo* info, int32_t slot);
    virtual AFsStream* openAccessor();
    virtual void closeAccessor(AFsStream* node);
    // frames interleaved floats for the voice positions [position,
    // position + frames); false when silence had to stand in.
    virtual bool read(AFsStream* node, float* buffer, int64_t position, int32_t frames);
    virtual void release(AFsStream* node);
    using AudioFile::release;  // the reference count's release
    virtual bool isEnded(AFsStream* node) const;
    virtual void setPreloadWhole(bool flag);
    virtual void refill(AFsAccessor* accessor);
    virtual bool readFrames(AFsAccessor* accessor, float* buffer, int64_t position, int64_t frames);
    virtual AFsBuffer* findBuffer(AFsAccessor* accessor, int64_t position);

    double getPitchOffset(AFsStream* node) const;
    void setReverse(bool flag);
    void setFramesPerBuffer();
    // Reads frames x bytes per frame raw file bytes from frame start (under
    // the streamer's busy counter); the frames read.
    int64_t readIntoBuffer(int64_t start, int64_t frames, uint8_t* bytes);
    // For readers on other threads than the streamer's (the editor's wave
    // views when the sample file cannot be opened again): each call seeks
    // and reads under the file lock that the streamer's reads take too, so
    // neither moves the other's file position. Up to frames samples of one
    // channel from frame on; the count read, or below 0.
    int64_t readChannelAt(int64_t frame, int64_t frames, float* buffer, int32_t channel);
    // The peak picture of the whole file, channel after channel, as
    // AudioFile::computeOverview gives it with channel -1, read block by block
    // through readChannelAt (no peak image is read or written). False on a
    // failed read.
    bool computeSharedOverview(uint8_t* outMin, uint8_t* outMax, int32_t points);
    // The accessor still has frames to load and the pool could give a
    // buffer (what refill would do now).
    bool needsData(const AFsAccessor* accessor);

    bool isFullyPreloaded() const { return fullyPreloaded != 0; }
    bool isReverse() const { return reverse != 0; }
    int64_t getRangeStart() const { return rangeStart; }
    int64_t getRangeEnd() const { return rangeEnd; }
    int64_t getPreloadFrames() const { return preloadFrames; }
    int64_t getFramesPerBuffer() const { return framesPerBuffer; }
    const AFsBuffer* getView(int32_t view) const { return views[view]; }
    const AFsStartBuffer* getStartBuffer(int32_t view) const { return startBuffers[view]; }
    const AFsLoop* getLoop(int32_t slot) const { return loops[slot]; }
    int32_t getStreamedCount() const { return streamedCount.load(); }
    int32_t getPreloadedCount() const { return preloadedCount.load(); }
    void beginBusy() { busy.fetch_add(1, std::memory_order_acq_rel); }
    void endBusy() { busy.fetch_sub(1, std::memory_order_acq_rel); }
    AFileStreamer* getStreamer() const { return streamer; }

private:
    struct LoadPlan
    {
        int64_t first = 0;   // file frame
        int64_t frames = 0;  // 0: advance the fill position only
        int64_t advance = 0;
    };
    bool planLoad(const AFsAccessor* accessor, LoadPlan* plan) const;
    void computePreload();
    void attachStartBuffer(int32_t view, int64_t position, int64_t frames);
    void updateLoopBuffers();
    void convert(const uint8_t* source, float* destination, int64_t frames) const;
    void activate(AFsAccessor* accessor);
    void freePreloadedAccessor(AFsAccessor* accessor);
    bool leaveSustainLoop(AFsStream* node, int64_t voicePosition);

    AFsLoop* loops[kLoopCount] = {};
    AFileStreamer* streamer = nullptr;
    AFsBuffer* views[kLoopCount] = {};
    AFsStartBuffer* startBuffers[kLoopCount] = {};
    int64_t preloadFrames = 0;
    int64_t rangeStart = -1;
    int64_t rangeEnd = 0;
    int64_t rangeOffset = 0;
    int64_t lastLength = -1;
    std::atomic<int32_t> streamedCount{0};
    std::atomic<int32_t> preloadedCount{0};
    int64_t framesPerBuffer = 0;
    int32_t bytesPerSample = 2;
    uint8_t fullyPreloaded = 1;
    uint8_t reverse = 0;
    uint8_t preloadWhole = 0;
    std::atomic<int32_t> busy{0};
    // Held around every seek-and-read pair on the file (streamer thread,
    // configuration and other readers alike).
    std::mutex fileAccess;
};
