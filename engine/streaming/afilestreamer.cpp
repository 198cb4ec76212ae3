/*
 * Hands accessors and stream nodes to the audio thread and runs the service loop that has streams
 * refill those accessors. An accessor passes through two stages: allocation sets its mask bit, and
 * its active flag is raised later, after which the loop calls refill on its source. The loop is
 * steered by flags: restartRequest lets it begin, clearing serviceRunning ends one round of it,
 * and stopRequested ends the thread. Settings that rebuild the pool's buffers go through stopAll,
 * change the values, resize the pool and call start, in that order.
 */
#include "engine/streaming/afilestreamer.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/convert/optintfloatconvfactory.h"
#include "engine/convert/sharedconverter.h"
#include "engine/streaming/afilestream.h"
#include "engine/streaming/afsaccessor.h"
#include "engine/streaming/afsbufferpool.h"
#include "engine/streaming/afsstream.h"

namespace
{

int64_t nowMilliseconds()
{
    using namespace std::chrono;
    // The steady clock never jumps when the system time is set, so pass lengths and wait limits
    // measured with it stay right.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Each row gives idleSleep, busySleep, refillSleep and refillsPerBatch, the sleeps in
// milliseconds. Mode 0 rests after each refill, mode 1 after a batch, and modes 2 and 3 only
// between passes.
const AFileStreamer::ModeSettings AFileStreamer::kModes[4] = {
    {100, 25, 2, 0},
    {80, 12, 1, 32},
    {80, 25, 0, 0},
    {1, 1, 0, 0},
};

AFileStreamer::AFileStreamer(double rate, void* /*owner*/, double seconds, int32_t streams, bool enabled)
    : preloadSeconds(seconds), sampleRate(rate), streamCount(streams), streamingEnabled(enabled ? 1 : 0)
{
    // At 44100 Hz, 0.5 s would be 22050 frames and is raised to 32768, while 1 s gives 44100.
    preloadFrames = std::max(kMinPreloadFrames, int32_t(sampleRate * preloadSeconds));
    converter = SharedConverter::acquire();
    pool = new AFsBufferPool(this, streams);
    for (int32_t i = 0; i < kAccessorCount; ++i)
        accessors[i] = new AFsAccessor(i, pool);
    // Returning a node pushes it on the front of the free list, so counting down leaves node 0 at
    // the head.
    for (int32_t i = kStreamNodeCount - 1; i >= 0; --i)
    {
        nodes[i] = new AFsStream();
        if (nodes[i])
            returnStreamNode(nodes[i]);
    }
    if (pool)
        pool->resize();
    applyMode();
    for (auto& word : activeMask)
        word.store(0);
    setPriority(0);
    // Comes last, because the thread reads the accessors, the mask and the settings prepared
    // above.
    start();
}

AFileStreamer::~AFileStreamer()
{
    // Must come first: the thread works on the accessors deleted below. The pool goes after the
    // accessors, which were built with a pointer to it.
    stopAll();
    for (AFsAccessor*& accessor : accessors)
    {
        delete accessor;
        accessor = nullptr;
    }
    delete pool;
    for (AFsStream* node : nodes)
        delete node;
    SharedConverter::release();
}

void AFileStreamer::applyMode()
{
    // Runs only in the constructor before the thread starts and then on the thread itself, so
    // settings needs no lock.
    settings = kModes[std::clamp(mode.load(), 0, 3)];
}

int32_t AFileStreamer::run()
{
    // Each turn of the outer loop uses up one restartRequest. A mode change ends the inner loop
    // with a new request set and so comes round again; without a request the thread ends.
    threadRunning.store(1);
    for (;;)
    {
        if (stopRequested.load() || !restartRequest.load())
            break;
        applyMode();
        const int32_t current = mode.load();
        // setMode does nothing while this flag is set, so clearing it only after both reads keeps
        // settings and current on the same mode.
        restartRequest.store(0);
        // A stop that came after the check above cleared serviceRunning
        // before this store; stopRequested still ends the service.
        serviceRunning.store(1);
        while (serviceRunning.load() && !stopRequested.load())
        {
            const int64_t passStart = nowMilliseconds();
            bool busy = false;
            int32_t counted = 0;
            for (int32_t w = 0; w < kMaskWords && serviceRunning.load(); ++w)
            {
                uint32_t word = activeMask[w].load(std::memory_order_acquire);
                for (int32_t b = 0; b < 32 && word != 0 && serviceRunning.load(); ++b)
                {
                    if (!(word & (1u << b)))
                        continue;
                    AFsAccessor* accessor = accessors[w * 32 + b];
                    // The mask bit is set at allocation, before the accessor is activated, so a
                    // set bit alone does not mean it is ready for refill.
                    if (!accessor || !accessor->active.load(std::memory_order_acquire))
                        continue;
                    AFileStream* stream = accessor->source.load(std::memory_order_acquire);
                    if (!stream)
                        continue;
                    // A wholly preloaded source still gets its refill call, but does not keep the
                    // thread on the short busy pause.
                    if (!accessor->sourceFullyPreloaded)
                        busy = true;
                    stream->refill(accessor);
                    if (current == 0)
                        FCondition::wait(settings.refillSleep);
                    else if (current == 1 && ++counted > settings.refillsPerBatch + 1)
                    {
                        FCondition::wait(settings.refillSleep);
                        counted = 0;
                    }
                    // Read again because bits may have changed during the refill or the wait. A
                    // bit newly set below b is met in the next pass.
                    word = activeMask[w].load(std::memory_order_acquire);
                }
            }
            if (!serviceRunning.load())
                break;
            int32_t pause = busy ? settings.busySleep : settings.idleSleep;
            // The pass's own time is taken off the pause: with busySleep 25, a 10 ms pass leaves
            // 15 ms, and a 30 ms pass gives the minimum of 5.
            if (current == 2 && busy)
                pause = std::max<int32_t>(5, settings.busySleep - int32_t(nowMilliseconds() - passStart));
            // The condition is signalled by stopThread, so a stop never
            // waits out a long idle pause.
            FCondition::wait(pause);
        }
    }
    serviceRunning.store(0);
    threadRunning.store(0);
    return 0;
}

void AFileStreamer::startThread()
{
    if (threadRunning.load())
        return;
    // A thread that has ended must still be joined before another is started; if the join times
    // out, none is started.
    if (threadStarted && !join(kStopJoinMilliseconds))
        return;
    FCondition::reset();
    threadStarted = true;
    FThread::start("AFileStreamer");
}

void AFileStreamer::start()
{
    // Both flags must be set before the thread starts, since run leaves at once on a stop request
    // or without a restart request.
    stopRequested.store(0);
    restartRequest.store(1);
    startThread();
}

void AFileStreamer::stopThread()
{
    serviceRunning.store(0);
    FCondition::signal();
    if (!threadStarted)
        return;
    // After a timeout threadStarted stays true, so the next startThread tries the join again
    // instead of starting a second thread beside the first.
    if (join(kStopJoinMilliseconds))
        threadStarted = false;
    else
        std::fprintf(stderr, "AFileStreamer: the streaming thread did not stop within %d ms\n", kStopJoinMilliseconds);
}

void AFileStreamer::stopAll()
{
    stopRequested.store(1);
    restartRequest.store(0);
    stopThread();
    // Allows up to 50 x 50 ms, 2.5 s, beyond the join for run to clear threadRunning.
    for (int32_t i = 0; i < 50 && threadRunning.load(); ++i)
        FThread::sleep(50);
    for (int32_t w = 0; w < kMaskWords; ++w)
    {
        const uint32_t word = activeMask[w].load(std::memory_order_acquire);
        for (int32_t b = 0; b < 32; ++b)
        {
            AFsAccessor* accessor = accessors[w * 32 + b];
            if (!(word & (1u << b)) || !accessor || !accessor->active.load())
                continue;
            releaseAccessorBit(accessor);
            accessor->returnBuffers();
            // The exchange empties source in the same step, so the stream's reference is dropped
            // only once for this accessor.
            if (AFileStream* stream = accessor->source.exchange(nullptr))
                stream->release();
        }
    }
    clearActiveMask();
}

void AFileStreamer::clearActiveMask()
{
    for (auto& word : activeMask)
        word.store(0, std::memory_order_release);
    for (int32_t i = 0; i < 32; ++i)
        if (accessors[i])
            accessors[i]->active.store(0, std::memory_order_release);
}

void AFileStreamer::setMode(int32_t newMode)
{
    if (restartRequest.load() || newMode == mode.load() || newMode < 0 || newMode > 3)
        return;
    mode.store(newMode);
    // The request must be set before serviceRunning is cleared; otherwise the thread could leave
    // the inner loop, find no request and end.
    restartRequest.store(1);
    serviceRunning.store(0);
    FCondition::signal();
}

void AFileStreamer::setStreamCount(int32_t n)
{
    if (n == streamCount)
        return;
    // Stopping also detaches the active accessors from their streams, so voices playing at this
    // moment lose their streamed data.
    stopAll();
    streamCount = n;
    pool->setStreamCount(n);
    pool->resize();
    start();
}

void AFileStreamer::setBufferSize(int32_t bytes)
{
    if (bytes <= 0)
        return;
    stopAll();
    bufferSize = bytes;
    const int32_t target = pool->getStreamCount();
    // The pool is resized for 0 streams and then for the saved count; bufferSize already holds the
    // new value at both steps.
    pool->setStreamCount(0);
    pool->resize();
    pool->setStreamCount(target);
    pool->resize();
    start();
}

void AFileStreamer::setPreloadSeconds(double seconds)
{
    if (seconds == preloadSeconds)
        return;
    preloadSeconds = seconds;
    // Written as a negated comparison so that NaN also selects whole samples, as 60 s and more do.
    // Below that, 2 s at 44100 Hz gives 88200 frames, and 0.1 s gives minPreloadFrames if that
    // exceeds 4410.
    if (!(seconds < kWholeSampleSeconds))
        preloadFrames = kWholeSample;
    else
        preloadFrames = std::max(minPreloadFrames, int32_t(seconds * sampleRate));
    pool->resize();
}

void AFileStreamer::setMinPreloadFrames(int32_t frames)
{
    // Set before the call, which uses it as the lower bound: turning frames into seconds and back
    // may truncate to one frame less, and the bound restores it.
    minPreloadFrames = frames;
    setPreloadSeconds(double(frames) / sampleRate);
}

void AFileStreamer::setSampleRate(double rate)
{
    if (rate == 0 || rate == sampleRate)
        return;
    sampleRate = rate;
    const double seconds = preloadSeconds;
    // An impossible value gets past the equality test in setPreloadSeconds, so the same seconds
    // are turned into frames at the new rate.
    preloadSeconds = -1.0;
    setPreloadSeconds(seconds);
}

void AFileStreamer::setBusy(bool on)
{
    if (on)
    {
        // Calls with true and false must pair up, since overlapping users are counted. busySeen
        // stays set after the count falls, until takeBusySeen clears it.
        busyCount.fetch_add(1);
        busySeen.store(1, std::memory_order_relaxed);
    }
    else
        busyCount.fetch_sub(1);
}

AFsAccessor* AFileStreamer::allocateAccessor(AFileStream* stream)
{
    if (allocatedCount.load() >= kAccessorCount)
        return nullptr;
    int32_t index = searchIndex;
    // One try more than there are words, so the starting word, first searched from its middle, is
    // looked at again.
    for (int32_t tries = 0; tries <= kMaskWords; ++tries)
    {
        const int32_t w = index / 32;
        const uint32_t word = activeMask[w].load(std::memory_order_acquire);
        if (word == 0xFFFFFFFFu)
        {
            index = ((w + 1) % kMaskWords) * 32;
            continue;
        }
        int32_t bit = index % 32;
        // The wanted bit is tried first, then the lowest free one: index 37 means word 1, bit 5,
        // and if bits 0 to 5 are taken, bit 6 is chosen.
        if (word & (1u << bit))
            bit = std::countr_zero(~word);
        AFsAccessor* accessor = accessors[w * 32 + bit];
        if (!accessor)
            return nullptr;
        accessor->source.store(stream, std::memory_order_relaxed);
        accessor->sourceFullyPreloaded = stream && stream->isFullyPreloaded() ? 1 : 0;
        accessor->active.store(0, std::memory_order_relaxed);
        // Publishes the fields stored above to the thread, which loads the word with acquire;
        // setting the bit earlier could show it an old source. Only one thread sets bits, so the
        // free bit found cannot be taken in between.
        activeMask[w].fetch_or(1u << bit, std::memory_order_acq_rel);
        searchIndex = (accessor->index + 1) % kAccessorCount;
        allocatedCount.fetch_add(1);
        return accessor;
    }
    return nullptr;
}

void AFileStreamer::releaseAccessorBit(AFsAccessor* accessor)
{
    if (!accessor)
        return;
    accessor->active.store(0, std::memory_order_release);
    const uint32_t bit = 1u << (accessor->index % 32);
    const uint32_t before = activeMask[accessor->index / 32].fetch_and(~bit, std::memory_order_acq_rel);
    // Only the call that really cleared the bit lowers the count, so releasing the same accessor
    // twice does not count twice.
    if (before & bit)
        allocatedCount.fetch_sub(1);
}

AFsAccessor* AFileStreamer::getAccessor(int32_t index) const
{
    return index >= 0 && index < kAccessorCount ? accessors[index] : nullptr;
}

AFsStream* AFileStreamer::takeStreamNode()
{
    AFsStream* node = freeNodes;
    if (!node)
        return nullptr;
    // The list has no lock or atomics and relies on being used by one thread.
    freeNodes = node->next;
    if (freeNodes)
        freeNodes->previous = nullptr;
    node->next = node->previous = nullptr;
    node->accessor = nullptr;
    return node;
}

void AFileStreamer::returnStreamNode(AFsStream* node)
{
    if (!node)
        return;
    node->accessor = nullptr;
    node->previous = nullptr;
    node->next = freeNodes;
    if (freeNodes)
        freeNodes->previous = node;
    freeNodes = node;
}

bool AFileStreamer::isStreamingPending() const
{
    return countPendingStreams(1) > 0;
}

int32_t AFileStreamer::countPendingStreams(int32_t limit) const
{
    // A read in flight may be the one an accessor still lacks (it has taken
    // the pool's last buffer, so needsData no longer says so).
    const bool reading = busyCount.load() != 0;
    int32_t count = 0;
    for (int32_t w = 0; w < kMaskWords; ++w)
    {
        const uint32_t word = activeMask[w].load(std::memory_order_acquire);
        for (int32_t b = 0; word && b < 32; ++b)
        {
            const AFsAccessor* accessor = accessors[w * 32 + b];
            if (!(word & (1u << b)) || !accessor || !accessor->active.load(std::memory_order_acquire) ||
                accessor->closing.load() || accessor->sourceFullyPreloaded)
                continue;
            AFileStream* stream = accessor->source.load(std::memory_order_acquire);
            if (!stream || hasBlockData(accessor))
                continue;
            // While a read is in flight, needsData is not asked and each stream reaching this
            // point counts as pending.
            if ((reading || stream->needsData(accessor)) && ++count >= limit)
                return count;
        }
    }
    return count;
}

bool AFileStreamer::hasBlockData(const AFsAccessor* accessor) const
{
    // Without a known block end the data counts as lacking, which leaves the decision to the
    // caller's further tests.
    if (accessor->blockEnd == AFsAccessor::kBlockEndUnknown)
        return false;
    // Never more than the read-ahead the thread loads at most.
    const int64_t end =
        std::min(accessor->blockEnd, accessor->readPosition.load(std::memory_order_acquire) + int64_t(refillThreshold));
    // With blockEnd 200000, a read position of 100000 and a threshold of 98304, a fill position of
    // 198304 is enough.
    return accessor->fillPosition.load(std::memory_order_acquire) >= end;
}

void AFileStreamer::waitForStreaming(int32_t milliseconds)
{
    // The longer time wins: 98304 frames at 44100 Hz last 2230 ms rounded up, so a request for 100
    // ms may wait that long.
    const int64_t limit =
        std::max<int64_t>(milliseconds, int64_t(std::ceil(double(refillThreshold) / sampleRate * 1000.0)));
    const int64_t until = nowMilliseconds() + limit;
    while (nowMilliseconds() < until)
    {
        if (!isStreamingPending())
            return;
        // The thread is woken from its pause between passes (a signal it
        // has not yet taken stays pending), and the streams are looked at
        // again within a fraction of a millisecond: an offline render waits
        // for the refills it needs, not for the thread's clock.
        FCondition::signal();
        std::this_thread::sleep_for(std::chrono::microseconds(kPendingPollMicroseconds));
    }
    FThread::sleep(20);
}

void AFileStreamer::getConverterInfo(char* buffer, int32_t length) const
{
    if (!buffer || length <= 0)
        return;
    buffer[0] = 0;
    char text[256] = {};
    const char* described = OptIntFloatConvFactory::global().describe(0, text, int32_t(sizeof(text)));
    if (described)
    {
        std::strncpy(buffer, described, size_t(length - 1));
        // strncpy writes no terminator when the text fills the space, so it is set here; a length
        // of 1 gives an empty string.
        buffer[length - 1] = 0;
    }
}
