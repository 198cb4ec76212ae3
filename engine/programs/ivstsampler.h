#pragma once
// IVstSampler: what the program tree and the sample store ask of the
// sampler engine that owns them (VstSampler implements it): its sample
// store, the node pool of its voice groups, its total output channel count
// and an optional refresh hook that the store runs while it relinks moved
// samples.

#include <cstdint>

class IVstSampleStore;
class VoiceGroupNodePool;

class IVstRefreshHook
{
public:
    virtual void refresh() = 0;

protected:
    ~IVstRefreshHook() = default;
};

class IVstSampler
{
public:
    virtual IVstSampleStore* getSampleStore() const = 0;
    virtual VoiceGroupNodePool* getVoiceGroupNodePool() const = 0;
    virtual int32_t getTotalOutputCount() const = 0;
    // Null when the sampler has none.
    virtual IVstRefreshHook* getRefreshHook() const { return nullptr; }

protected:
    ~IVstSampler() = default;
};
