#pragma once
// What the importers share: the zone parameter ids they set and the renames
// that go through the engine when there is one (so that the editor hears of
// them) and straight to the object otherwise.

#include <cstdint>

#include "engine/programs/ivstsampler.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/vstsample.h"

namespace importzone
{

constexpr uint32_t kVolume = 0;
constexpr uint32_t kPan = 1;
constexpr uint32_t kOctave = 15;
constexpr uint32_t kTuneCoarse = 16;
constexpr uint32_t kTuneFine = 17;
constexpr uint32_t kVoiceGroup = 20;
constexpr uint32_t kVoices = 21;
constexpr uint32_t kVelocityLow = 74;
constexpr uint32_t kVelocityHigh = 75;
constexpr uint32_t kNoteLow = 76;
constexpr uint32_t kNoteHigh = 77;

inline void renamePatch(VstSamplerPatch* patch, IVstSampler* sampler, const char* name)
{
    if (sampler)
        sampler->renamePatch(patch, name);
    else
        patch->setName(name);
}

inline void renameZone(VstSample* zone, IVstSampler* sampler, const char* name)
{
    if (sampler)
        sampler->renameSample(zone, name);
    else
        zone->setName(name);
}

}  // namespace importzone
