#pragma once
// VstSampleLoop: one loop of a zone as stored in the zone chunk, a 48-byte
// record: start (frame), end (the frame after the last looped one), tune
// (cents -100..100), a spare double, two spare 32-bit values, the crossfade
// length in frames and the mode. The spare values travel with the loop and
// are not used by the zone.
//
// Sustain loop modes: 0 off, 1 "Loop Until Release", 2 "Loop Once",
// 3 "Play Until End", 4 "Play Reverse". Release loop modes: 0 off,
// 1 "Continuous", 2 "Single".

#include <cstdint>

class VstFileStream;

class VstSampleLoop
{
public:
    static constexpr int32_t kStreamSize = 48;
    enum SustainMode : int32_t
    {
        kOff = 0,
        kLoopUntilRelease = 1,
        kLoopOnce = 2,
        kPlayUntilEnd = 3,
        kPlayReverse = 4,
    };

    virtual ~VstSampleLoop() = default;
    // Every value and the mode 0.
    virtual void reset();
    virtual int32_t getStreamSize() const { return kStreamSize; }
    // The four doubles, then the four 32-bit values, through the typed
    // readers: start and end are held to 0..INT32_MAX and tune to -100..100;
    // a non-finite double, a negative spare double and a negative second
    // spare value read as 0. False when a value could not be read.
    virtual bool read(VstFileStream* stream);
    virtual bool write(VstFileStream* stream) const;

    bool operator==(const VstSampleLoop& other) const;

    double start = 0;
    double end = 0;
    double tune = 0;
    double spare = 0;
    int32_t spareValue1 = 0;
    int32_t spareValue2 = 0;
    int32_t fade = 0;
    int32_t mode = kOff;
};
