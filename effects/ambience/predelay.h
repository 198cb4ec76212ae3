#pragma once
// Predelay: a stereo delay line of up to 131071 frames on a fixed ring of
// 131072 interleaved frames (1 MiB, made once by the constructor). A change of
// delay never jumps: the old and new read positions are blended with an
// equal-power crossfade (25 ms unless set otherwise); a change that arrives
// during a crossfade takes effect when that crossfade ends.
//
// All ring indexes count floats, are even (a frame's left sample) and wrap
// with kIndexMask.

#include <cstdint>
#include <memory>

class Predelay
{
public:
    static constexpr int32_t kMaxPredelayBufferSizePowerOf2 = 131072;  // frames
    static constexpr int32_t kIndexMask = 2 * kMaxPredelayBufferSizePowerOf2 - 2;

    // sr > 0. Allocates the ring.
    explicit Predelay(float sr);
    Predelay(const Predelay&) = delete;
    Predelay& operator=(const Predelay&) = delete;

    // Negative values become 0; a delay beyond the ring reads 131071 frames
    // back.
    void setDelayMs(float ms);
    float delayMs() const { return delay; }
    // ms > 0.
    void setCrossfadeMs(float ms) { crossfadeMs = ms; }
    float getCrossfadeMs() const { return crossfadeMs; }

    // One frame in, one frame out. The frame is written before the read, so a
    // delay of 0 passes it through in the same call.
    void process(float x0, float x1, float& y0, float& y1);
    // Empties the ring and jumps to the current delay without a crossfade.
    void clear();
    // Stops a running crossfade where the read position stands.
    void endCrossfade() { samplesLeftToCrossfade = 0; }

    int32_t crossfadeSamplesLeft() const { return samplesLeftToCrossfade; }

private:
    void updateReadPosition();

    int32_t samplesLeftToCrossfade = 0;
    float crossfadeX = 0.0f;
    float crossfadeStep = 0.0f;
    int32_t currReadPos = 0;
    int32_t oldReadPos = 0;
    int32_t writePos = 0;
    float delay = 0.0f;
    float crossfadeMs = 25.0f;
    float sampleRate;
    std::unique_ptr<float[]> buffer;
};
