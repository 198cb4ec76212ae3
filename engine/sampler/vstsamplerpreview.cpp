// VstSampler's preview player: one sample buffer mixed into the first output
// pair. The main thread fills a buffer, sets the fields and publishes the
// buffer pointer; the audio thread loads the pointer, mixes and stores the
// position. A buffer taken away is freed only after no block reads it, and
// never when the prepared slot owns it, so no buffer is freed twice.

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/samples/audiofile.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/vstsampleloop.h"
#include "plugin/memory/countedallocators.h"
#include "plugin/streams/vstpath.h"

namespace
{

// A zone preview plays at most this many seconds.
constexpr double kMaxZonePreviewSeconds = 10.0;

// A loop frame as stored (a double) held to 0..4294967295 and truncated,
// then to the int32 frames of the player.
int32_t loopFrame(double frame)
{
    const double held = std::clamp(std::isnan(frame) ? 0.0 : frame, 0.0, 4294967295.0);
    return int32_t(std::min(held, double(INT32_MAX)));
}

}  // namespace

void VstSampler::mixPreview(float** outputs, int32_t frames)
{
    // The reader count goes up before the pointer is read: a main thread
    // that took the pointer away waits until it is down again.
    previewReaders.fetch_add(1, std::memory_order_seq_cst);
    const float* buffer = previewBuffer.load(std::memory_order_seq_cst);
    if (buffer && outputs && outputs[0] && outputs[1] && numOutputs >= 2)
    {
        const int32_t length = previewLength.load(std::memory_order_relaxed);
        const int32_t channels = previewChannels.load(std::memory_order_relaxed);
        const bool looping = previewLooping.load(std::memory_order_relaxed) != 0;
        const int32_t loopStart = previewLoopStart.load(std::memory_order_relaxed);
        const int32_t loopEnd = previewLoopEnd.load(std::memory_order_relaxed);
        int32_t p = previewPosition.load(std::memory_order_relaxed);
        if (looping && p >= loopEnd)
        {
            p = loopStart;
            previewPosition.store(p, std::memory_order_relaxed);
        }
        if (p >= 0 && p < length)
        {
            float* left = outputs[0];
            float* right = outputs[1];
            for (int32_t i = 0; i < frames; ++i)
            {
                if (looping && p >= loopEnd)
                    p = loopStart;
                if (p >= 0 && p < length)
                {
                    if (channels == 2)
                    {
                        left[i] += buffer[2 * size_t(p)];
                        right[i] += buffer[2 * size_t(p) + 1];
                    }
                    else
                    {
                        left[i] += buffer[p];
                        right[i] += buffer[p];
                    }
                }
                ++p;
            }
            previewPosition.store(p, std::memory_order_relaxed);
        }
    }
    previewReaders.fetch_sub(1, std::memory_order_seq_cst);
}

void VstSampler::dropPreviewBuffer()
{
    float* old = previewBuffer.exchange(nullptr, std::memory_order_seq_cst);
    if (!old)
        return;
    // At most the rest of one block.
    while (previewReaders.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
    if (old != preparedPreviewBuffer)
        countedDeleteArray(old);
}

void VstSampler::publishPreview(float* buffer, int32_t channels, int32_t length, int32_t position, int32_t loopStart,
                                int32_t loopEnd, bool looping)
{
    previewChannels.store(channels, std::memory_order_relaxed);
    previewLength.store(length, std::memory_order_relaxed);
    previewPosition.store(position, std::memory_order_relaxed);
    previewLoopStart.store(loopStart, std::memory_order_relaxed);
    previewLoopEnd.store(loopEnd, std::memory_order_relaxed);
    previewLooping.store(looping ? 1 : 0, std::memory_order_relaxed);
    previewBuffer.store(buffer, std::memory_order_seq_cst);
}

float* VstSampler::preparePreviewBuffer(int32_t size)
{
    dropPreviewBuffer();
    previewPosition.store(0);
    // A prepared buffer not yet played is replaced.
    if (preparedPreviewBuffer)
        countedDeleteArray(preparedPreviewBuffer);
    preparedPreviewBuffer = size > 0 ? countedNewArray(size) : nullptr;
    preparedPreviewLength = preparedPreviewBuffer ? size : 0;
    if (preparedPreviewBuffer)
        std::fill(preparedPreviewBuffer, preparedPreviewBuffer + size, 0.0f);
    return preparedPreviewBuffer;
}

void VstSampler::playPreparedPreview(int32_t channels, int32_t position, int32_t loopStart, int32_t loopEnd)
{
    if (!preparedPreviewBuffer)
        return;
    dropPreviewBuffer();
    // The prepared size counts floats: a stereo buffer holds half as many
    // frames.
    const int32_t used = channels == 2 ? 2 : 1;
    publishPreview(preparedPreviewBuffer, used, preparedPreviewLength / used, position, loopStart, loopEnd,
                   loopStart < loopEnd);
}

void VstSampler::releasePreparedPreview()
{
    if (previewBuffer.load() == preparedPreviewBuffer)
        dropPreviewBuffer();
    previewPosition.store(0);
    if (preparedPreviewBuffer)
        countedDeleteArray(preparedPreviewBuffer);
    preparedPreviewBuffer = nullptr;
    preparedPreviewLength = 0;
}

void VstSampler::stopPreview()
{
    dropPreviewBuffer();
    previewPosition.store(0);
}

bool VstSampler::loadZonePreview(VstSample* zone, float gain, bool loop)
{
    dropPreviewBuffer();
    previewPosition.store(0);
    if (!zone || !zone->getSamplePath())
        return false;
    // A file of its own: the zone's stream stays the streamer's.
    CmRef<AudioFile> file = CmRef<AudioFile>::adopt(new AudioFile(*zone->getSamplePath()));
    if (!file || !file->open(1))
        return false;
    const int32_t channels = file->getChannelCount();
    if (channels < 1 || channels > 2)
        return false;
    int64_t end = file->getFrameCount();
    if (zone->getSampleEnd() >= 0 && int64_t(zone->getSampleEnd()) < end && zone->getSampleEnd() > 0)
        end = int64_t(zone->getSampleEnd());
    const int64_t start = std::max<int64_t>(0, int64_t(zone->getSampleStart()));
    const int64_t limit = int64_t(kMaxZonePreviewSeconds * double(getSampleRate()));
    const int64_t frames = std::min(end - start, limit);
    if (frames <= 0)
        return false;
    float* buffer = countedNewArray(frames * channels);
    if (!buffer)
        return false;
    std::fill(buffer, buffer + frames * channels, 0.0f);
    if (file->seekFrame(start) >= 0)
        file->readFloatFrames(frames, buffer);
    for (int64_t i = 0; i < frames * channels; ++i)
        buffer[i] *= gain;
    int32_t loopStart = 0;
    int32_t loopEnd = int32_t(frames);
    const VstSampleLoop* first = zone->getLoop(2 * zone->getLoopSet());
    if (first && first->mode == VstSampleLoop::kLoopUntilRelease)
    {
        const int32_t s = loopFrame(first->start);
        const int32_t e = loopFrame(first->end);
        if (s != e)
        {
            loopStart = s;
            loopEnd = e;
        }
    }
    publishPreview(buffer, channels, int32_t(frames), 0, loopStart, loopEnd, loop);
    return true;
}

bool VstSampler::setPreviewData(const float* samples, int32_t channels, int32_t loopStart, int32_t loopEnd,
                                int32_t frames, float gain, bool loop)
{
    dropPreviewBuffer();
    previewPosition.store(0);
    if (frames <= 0 || !samples || channels < 1 || channels > 2)
        return false;
    const int64_t count = int64_t(frames) * channels;
    float* buffer = countedNewArray(count);
    if (!buffer)
        return false;
    for (int64_t i = 0; i < count; ++i)
        buffer[i] = samples[i] * gain;
    if (loopStart == loopEnd)
    {
        loopStart = 0;
        loopEnd = frames;
    }
    publishPreview(buffer, channels, frames, 0, loopStart, loopEnd, loop);
    return true;
}
