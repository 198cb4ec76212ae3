#pragma once
// A program with zones on a sample pool, for the voice and kernel tests:
// the sampler gives the program's voice groups their node pool.

#include <string>

#include "base/object/cmref.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/voices/voicegroupnodepool.h"

namespace voicetest
{

struct Sampler : IVstSampler
{
    VstSamplesPool* store = nullptr;
    VoiceGroupNodePool* nodes = new VoiceGroupNodePool;
    ~Sampler() { delete nodes; }
    IVstSampleStore* getSampleStore() const override { return store; }
    VoiceGroupNodePool* getVoiceGroupNodePool() const override { return nodes; }
    int32_t getTotalOutputCount() const override { return 2; }
};

struct Program
{
    CmRef<VstSamplesPool> pool = zonetest::makePool();
    Sampler sampler;
    CmRef<VstSamplerPatch> program = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(&sampler, nullptr, "Piano"));

    Program() { pool->setActivePatch(program.get()); }
    ~Program() { program = CmRef<VstSamplerPatch>(); }
    VstSample* add(int lowKey, int highKey, const std::string& path = "")
    {
        VstSample* zone = path.empty() ? pool->createSample(nullptr) : zonetest::zoneOn(pool.get(), path);
        zone->setRange(KeyVelocityRange(lowKey, highKey, 0, 127));
        program->addSample(zone);
        return zone;
    }
};

}  // namespace voicetest
