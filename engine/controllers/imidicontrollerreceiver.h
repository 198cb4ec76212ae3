#pragma once
// IMidiControllerReceiver: what MIDI controller assignment needs of an
// object whose parameters controllers drive: the values, the names of the
// assignable targets and the list an editor offers.
//
// Targets: 0..236 are the sampler's channel parameters (zone parameter ids),
// 10000..10007 its quick controls 1..8, -1 none.

#include <cstdint>

class IMidiControllerReceiver
{
public:
    static constexpr int32_t kNoTarget = -1;
    static constexpr int32_t kLastChannelTarget = 236;
    static constexpr int32_t kFirstQuickControl = 10000;
    static constexpr int32_t kLastQuickControl = 10007;

    virtual ~IMidiControllerReceiver() = default;
    // value 0..1; false when the target takes no value.
    virtual bool setTargetValue(int32_t channel, int32_t target, float value) = 0;
    // The target of that name, or kNoTarget.
    virtual int32_t findTarget(const char* name) = 0;
    // The target's name (valid until the next call), or null.
    virtual const char* getTargetName(int32_t target) = 0;
    virtual int32_t getTargetCount() { return 0; }
    virtual int32_t getTarget(int32_t index)
    {
        (void)index;
        return kNoTarget;
    }

    // A channel parameter or a quick control.
    static bool isValidTarget(int32_t target)
    {
        return (target >= 0 && target <= kLastChannelTarget) ||
               (target >= kFirstQuickControl && target <= kLastQuickControl);
    }
};
