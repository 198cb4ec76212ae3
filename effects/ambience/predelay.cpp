/*
 * Delays a stereo signal by reading a ring some distance behind its write position. A new delay
 * and the end of a crossfade both go through updateReadPosition, which does nothing while a fade
 * runs, so of several changes made during a fade just the last takes effect.
 */
#include "effects/ambience/predelay.h"

#include <algorithm>
#include <cmath>

#include "effects/ambience/ambiencecheck.h"

Predelay::Predelay(float sr) : sampleRate(sr), buffer(new float[2 * kMaxPredelayBufferSizePowerOf2]()) {}

void Predelay::setDelayMs(float ms)
{
    ms = std::max(ms, 0.0f);
    if (ms == delay)
        return;
    delay = ms;
    updateReadPosition();
}

void Predelay::process(float x0, float x1, float& y0, float& y1)
{
    ORV_AMBIENCE_CHECK(samplesLeftToCrossfade >= 0);
    ORV_AMBIENCE_CHECK(writePos >= 0 && writePos <= kIndexMask && currReadPos >= 0 && currReadPos <= kIndexMask);
    buffer[writePos] = x0;
    buffer[writePos + 1] = x1;
    writePos = (writePos + 2) & kIndexMask;
    y0 = buffer[currReadPos];
    y1 = buffer[currReadPos + 1];
    currReadPos = (currReadPos + 2) & kIndexMask;
    if (samplesLeftToCrossfade > 0)
    {
        const float x = crossfadeX;
        ORV_AMBIENCE_CHECK(x >= 0.0f && x <= 1.0f);
        crossfadeX += crossfadeStep;
        const float newGain = std::sqrt(x);
        const float oldGain = std::sqrt(1.0f - x);
        y0 = newGain * y0 + oldGain * buffer[oldReadPos];
        y1 = newGain * y1 + oldGain * buffer[oldReadPos + 1];
        oldReadPos = (oldReadPos + 2) & kIndexMask;
        if (--samplesLeftToCrossfade == 0)
            updateReadPosition();
    }
}

void Predelay::clear()
{
    std::fill_n(buffer.get(), 2 * kMaxPredelayBufferSizePowerOf2, 0.0f);
    // Zeroed first, or updateReadPosition would return early; zeroed again afterwards because that
    // call may have started a fade.
    samplesLeftToCrossfade = 0;
    updateReadPosition();
    samplesLeftToCrossfade = 0;
}

void Predelay::updateReadPosition()
{
    if (samplesLeftToCrossfade > 0)
        return;
    // Compared as a float first, so that no delay converts out of range.
    const float frames = delay * sampleRate / 1000.0f;
    // Two floats per frame: 10 ms at 48 kHz is 480 frames, so back is 960. kIndexMask stands for
    // 131071 frames.
    const int32_t back =
        frames < static_cast<float>(kMaxPredelayBufferSizePowerOf2) ? 2 * static_cast<int32_t>(frames) : kIndexMask;
    const int32_t newReadPos = (writePos - back) & kIndexMask;
    if (newReadPos == currReadPos)
        return;
    oldReadPos = currReadPos;
    currReadPos = newReadPos;
    const auto fadeFrames = static_cast<int32_t>(crossfadeMs * sampleRate / 1000.0f);
    // The extra frame keeps the divisor above 0 for very short fades; 25 ms at 48 kHz gives 1201
    // steps.
    samplesLeftToCrossfade = fadeFrames + 1;
    crossfadeX = 0.0f;
    crossfadeStep = 1.0f / static_cast<float>(fadeFrames + 1);
}
