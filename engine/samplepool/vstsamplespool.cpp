#include "engine/samplepool/vstsamplespool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/threads/workers/fthread.h"
#include "engine/streaming/afilestream.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/streaming/afsbufferpool.h"
#include "plugin/memory/countedallocators.h"

VstSamplesPool::VstSamplesPool(VstSamplerPatch* root, void* owner) : rootPatch(root)
{
    streamer = new AFileStreamer(kDefaultSampleRate, owner, kDefaultPreloadSeconds, kDefaultStreamCount, true);
}

VstSamplesPool::~VstSamplesPool()
{
    for (VstPath* item : paths)
        item->release();
    paths.clear();
    delete streamer;
}

AFileStream* VstSamplesPool::createFileStream(const VstPath& file)
{
    return streamer ? new AFileStream(streamer, file) : nullptr;
}

void VstSamplesPool::releaseFileStream(AFileStream* stream)
{
    if (stream)
        stream->release();
}

VstPath* VstSamplesPool::acquirePath(const VstPath* wanted, bool create)
{
    if (wanted)
    {
        for (VstPath* item : paths)
        {
            if (item->pathEquals(*wanted))
            {
                item->addRef();
                return item;
            }
        }
    }
    else if (!create)
        return nullptr;
    auto* made = wanted ? new VstPath(*wanted) : new VstPath();
    if (!made)
        return nullptr;
    paths.insert(paths.begin(), made);
    return made;
}

void VstSamplesPool::releasePath(VstPath* item)
{
    if (!item)
        return;
    if (item->getRefCount() == 1)
    {
        auto found = std::find(paths.begin(), paths.end(), item);
        if (found != paths.end())
            paths.erase(found);
    }
    item->release();
}

double VstSamplesPool::setPreloadTime(double seconds, bool force)
{
    AFsBufferPool::lowMemoryArmed.store(1);
    AFsBufferPool::lowMemoryRanOut.store(0);
    streamer->stopAll();
    FThread::sleep(kPreloadSettleMilliseconds);
    if (!std::isnan(seconds))
        seconds = std::max(seconds, kMinPreloadSeconds);
    seconds = std::isnan(seconds) ? kMaxPreloadSeconds : std::min(seconds, kMaxPreloadSeconds);
    const double minimumSeconds = double(streamer->getMinPreloadFrames()) / sampleRate;
    if (seconds < minimumSeconds)
    {
        streamer->setMinPreloadFrames(int32_t(sampleRate * seconds));
        seconds = double(streamer->getMinPreloadFrames()) / sampleRate;
    }
    if (seconds != preloadTime || force)
    {
        const bool shrinking = seconds < preloadTime;
        AFsBufferPool::setFreeMemoryBudget(shrinking ? kUnlimitedBudget : getFreeMemoryBytes());
        preloadTime = seconds;
        streamer->setPreloadSeconds(seconds);
        AFsBufferPool::setFreeMemoryBudget(0);
    }
    streamer->start();
    return seconds;
}

void VstSamplesPool::setSampleRate(double rate)
{
    if (rate == sampleRate || rate <= 0)
        return;
    sampleRate = rate;
    streamer->setSampleRate(rate);
    setPreloadTime(preloadTime, true);
}

void VstSamplesPool::setStreamCount(int32_t n, bool force)
{
    n = std::clamp(n, AFsBufferPool::kMinStreams, AFsBufferPool::kMaxStreams);
    if (n == streamCount && !force)
        return;
    streamCount = n;
    streamer->setStreamCount(n);
}

void VstSamplesPool::setBlockSize(int32_t frames)
{
    if (frames > 0)
        blockSize = frames;
}

void VstSamplesPool::setBufferSize(int32_t bytes)
{
    streamer->setBufferSize(bytes);
    streamer->setRefillThreshold(bytes);
}

int32_t VstSamplesPool::getBufferSize() const
{
    return streamer ? streamer->getBufferSize() : 0;
}

void VstSamplesPool::setRefillThreshold(int32_t frames)
{
    streamer->setRefillThreshold(frames);
}

int32_t VstSamplesPool::getRefillThreshold() const
{
    return streamer ? streamer->getRefillThreshold() : 0;
}

bool VstSamplesPool::takeBufferShortage()
{
    return streamer && streamer->getBufferPool()->takeShortage();
}

int32_t VstSamplesPool::getFreeBufferCount() const
{
    return streamer ? streamer->getBufferPool()->getFreeCount() : 0;
}

int32_t VstSamplesPool::getStartBufferCount() const
{
    return streamer ? streamer->getBufferPool()->getStartBufferCount() : 0;
}

int64_t VstSamplesPool::getStartBufferBytes() const
{
    return streamer ? streamer->getBufferPool()->getStartBufferBytes() : 0;
}

int64_t VstSamplesPool::getStreamBufferBytes() const
{
    return streamer ? int64_t(streamer->getBufferPool()->getAllocatedCount()) * streamer->getBufferSize() : 0;
}

bool VstSamplesPool::takeBusySeen()
{
    return streamer && streamer->takeBusySeen();
}

bool VstSamplesPool::takeUnderrun()
{
    return streamer && streamer->takeUnderrun();
}

void VstSamplesPool::waitForStreaming(int32_t milliseconds)
{
    if (streamer)
        streamer->waitForStreaming(milliseconds);
}

void VstSamplesPool::clearActiveMask()
{
    if (streamer)
        streamer->clearActiveMask();
}

void VstSamplesPool::swapExtension(char* name, int32_t mode)
{
    if (!name)
        return;
    const size_t length = strnlen(name, VstPath::kBufferSize - 1);
    const bool hasExtension = length >= 5 && (name[length - 4] == '.' || name[length - 5] == '.');
    auto append = [&](size_t at, const char* extension)
    {
        if (at + std::strlen(extension) < size_t(VstPath::kBufferSize))
            std::strcpy(name + at, extension);
    };
    if (!hasExtension)
    {
        if (mode == 3)
            append(length, ".aif");
        else if (mode == 4)
            append(length, ".wav");
        return;
    }
    switch (mode)
    {
        case 1:
            if (char* found = std::strstr(name, ".wav"))
                std::memcpy(found, ".aif", 5);
            else if (char* other = std::strstr(name, ".aif"))
                std::memcpy(other, ".wav", 5);
            break;
        case 2:
            name[length - 4] = 0;
            break;
        case 3:
            append(length - 4, ".aif");
            break;
        case 4:
            append(length - 4, ".wav");
            break;
        default:
            break;
    }
}
