#pragma once
// VsMidiControllerReceiver: applies controller values to a sampler's
// channel parameters and quick controls and names them. A channel target's
// name is that of plug-in parameter 128 + target (channel 1's parameter);
// quick control k is "Quick Control k".

#include <cstdint>

#include "engine/controllers/imidicontrollerreceiver.h"

class VstSampler;

class VsMidiControllerReceiver : public IMidiControllerReceiver
{
public:
    // Targets an editor lists: the default table's 21 targets in its order,
    // then the eight quick controls.
    static constexpr int32_t kSelectableTargetCount = 29;
    static constexpr int32_t kNameSize = 128;

    explicit VsMidiControllerReceiver(VstSampler* sampler);

    // Channel targets go to the channel-parameter setter without editor
    // notification, quick controls to the quick-control setter with it;
    // false for anything else.
    bool setTargetValue(int32_t channel, int32_t target, float value) override;
    // Exact name comparison: channel parameters 0..236 first, then
    // "Quick Control 1".."Quick Control 8".
    int32_t findTarget(const char* name) override;
    // Null for a target that is neither a channel parameter nor a quick
    // control.
    const char* getTargetName(int32_t target) override;
    int32_t getTargetCount() override { return kSelectableTargetCount; }
    int32_t getTarget(int32_t index) override;

private:
    VstSampler* sampler;
    char name[kNameSize] = {};
};
