#pragma once
// IVstSampleStore: what zones and the program tree ask of the sampler's
// sample store (VstSamplesPool implements it): zones are made and freed
// through it, take shared sample paths and borrow open streamed files from
// it, and reach the sampler's output count and their program's voice groups
// through it. The store sits above zones and programs, so they know it only
// through this interface.

#include <cstdint>

class AFileStream;
class VoiceGroup;
class VstPath;
class VstSample;
class VstSamplerPatch;

class IVstSampleStore
{
public:
    // A new zone made with this store, owned by patch (not yet in its
    // table); null when memory runs out.
    virtual VstSample* createSample(VstSamplerPatch* patch) = 0;
    // Drops the store's reference of zone; nothing for null.
    virtual void destroySample(VstSample* zone) = 0;
    // The shared path equal to path (one more reference) or a new one; null
    // without a path unless create is set.
    virtual VstPath* acquirePath(const VstPath* path, bool create) = 0;
    virtual void releasePath(VstPath* path) = 0;
    // A new streamed file on path (its reference is the caller's), or null.
    virtual AFileStream* createFileStream(const VstPath& path) = 0;
    virtual void releaseFileStream(AFileStream* stream) = 0;
    // The sampler's total output channel count; 0 without a sampler.
    virtual int32_t getOutputCount() const = 0;
    // The voice group number of the program that holds patch; null without
    // a patch or for a number above 15.
    virtual VoiceGroup* getProgramVoiceGroup(VstSamplerPatch* patch, int32_t number) const = 0;

protected:
    ~IVstSampleStore() = default;
};
