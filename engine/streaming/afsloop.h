#pragma once
// AFsLoop: one loop of a streamed file in frames. A loop with a crossfade
// plays [start, B) from the file, [B, C) from the crossfade buffer and then
// jumps back by its length; A = B - length is where the start side of the
// crossfade begins. Without a crossfade A = start and B = C = end.

#include <cstdint>

#include "plugin/memory/vstplugobject.h"

class AFsLoop : public VstPlugObject
{
public:
    static constexpr int32_t kMaxCrossfade = 49152;
    enum Mode : int32_t
    {
        kForward = 1,
        kAlternating = 2,
        kReverse = 4,
    };

    explicit AFsLoop(int32_t slot) : index(slot) {}
    ~AFsLoop() override;
    AFsLoop(const AFsLoop&) = delete;
    AFsLoop& operator=(const AFsLoop&) = delete;

    // Sets the points from (start, end, crossfade) as a loop of `mode`:
    // limits the crossfade, computes A, B and C and allocates the crossfade
    // buffer of (crossfade + 1) x channels floats. False when that
    // allocation fails.
    bool build(int64_t loopStart, int64_t loopEnd, int32_t crossfadeFrames, int32_t loopMode, int32_t channels);
    bool isForward() const { return mode == kForward || mode == 3; }

    double start = 0;
    double end = 0;
    double tuning = 0;
    double fadeInStart = 0;  // A
    double fadeStart = 0;    // B
    double fadeEnd = 0;      // C
    int32_t index = 0;
    int64_t length = 0;
    int32_t crossfade = 0;
    float* crossfadeBuffer = nullptr;
    int32_t mode = 0;
    uint8_t active = 0;
    uint8_t reverse = 0;
    uint8_t alternating = 0;
    uint8_t hasStartBuffer = 0;
};
