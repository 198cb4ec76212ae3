#pragma once
// SampleInfo: what a sample node tells the sample information view about
// the sample it stands for. A channel count of 0 means the node had nothing
// to tell.

#include <cstdint>

struct SampleInfo
{
    uint8_t channels = 0;
    uint8_t bitsPerSample = 0;
    float sampleRate = 0.0f;
    // The zone's range of frames, the last one included.
    uint32_t rangeStart = 0;
    uint32_t rangeEnd = 0;
    bool loopOn = false;
    // The loop's frames, the last one included.
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    // 0 both channels, 1 left, 2 right; the nodes leave it alone.
    uint8_t channelChoice = 0;
    // MIDI note.
    uint8_t rootKey = 0;
    // Cents.
    int8_t fineTune = 0;

    // A frame position of the engine (double precision) as a stored frame:
    // clamped to 0 .. 4294967295, NaN as 0.
    static uint32_t toFrame(double position)
    {
        if (!(position > 0.0))
            return 0;
        if (position >= 4294967295.0)
            return 4294967295u;
        return static_cast<uint32_t>(position);
    }
};
