#pragma once
// A sampler for the program tree tests: its sample pool, a root patch with
// program slots, a voice-group node pool, and a record of the engine
// operations the tree reports to.

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/patchsampleiterator.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/voices/voicegroupnodepool.h"
#include "engine/zones/vstsample.h"

namespace patchtest
{

// The root patch is freed before the pool.
struct TestSampler : IVstSampler
{
    CmRef<VstSamplesPool> pool;
    VoiceGroupNodePool nodes;
    CmRef<VstSamplerPatch> root;
    int32_t outputs = 0;
    VstSample* selected = nullptr;
    bool readingProgramChunk = false;
    int32_t changes = 0;
    int32_t keyTableDrops = 0;
    int32_t refreshes = 0;
    std::vector<std::string> renames;

    TestSampler()
    {
        pool = CmRef<VstSamplesPool>::adopt(new VstSamplesPool(nullptr, nullptr));
        root = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(this, nullptr, "ROOT PATCH"));
    }
    ~TestSampler() { root = CmRef<VstSamplerPatch>(); }
    IVstSampleStore* getSampleStore() const override { return pool.get(); }
    VoiceGroupNodePool* getVoiceGroupNodePool() const override { return const_cast<VoiceGroupNodePool*>(&nodes); }
    int32_t getTotalOutputCount() const override { return outputs; }
    void patchChanged(VstSamplerPatch*, bool) override { ++changes; }
    void renamePatch(VstSamplerPatch* patch, const char* name) override
    {
        renames.push_back(name);
        IVstSampler::renamePatch(patch, name);
    }
    bool setSelectedSample(VstSample* zone) override
    {
        const bool changed = zone != selected;
        selected = zone;
        return changed;
    }
    VstSample* getSelectedSample() const override { return selected; }
    void resetProgramKeyTable(VstSamplerPatch*) override { ++keyTableDrops; }
    void notifyEditorRefresh() override { ++refreshes; }
    bool isReadingProgramChunk() const override { return readingProgramChunk; }
    void setReadingProgramChunk(bool on) override { readingProgramChunk = on; }

    // A program slot below the root.
    VstSamplerPatch* addProgram(const char* name)
    {
        VstSamplerPatch* program = root->addChildFolder();
        program->setRoot(root.get());
        program->setName(name);
        return program;
    }
    // A zone appended to patch.
    VstSample* addZone(VstSamplerPatch* patch, const char* name)
    {
        VstSample* zone = pool->createSample(patch);
        zone->setName(name);
        zone->sortIndex = VstSamplerPatch::kMaxSamples;
        patch->addSample(zone);
        return zone;
    }
};

// Zone names of the subtree in walk order, each followed by a space.
inline std::string walk(VstSamplerPatch* top)
{
    std::string names;
    PatchSampleIterator zones(top);
    while (VstSample* zone = zones.next())
        names += std::string(zone->name()) + " ";
    return names;
}

// Zone names of the patch's own table in order.
inline std::string ownZones(const VstSamplerPatch* patch)
{
    std::string names;
    for (int32_t k = 0; k < patch->getSampleCount(); ++k)
        names += std::string(patch->getSample(k)->name()) + " ";
    return names;
}

}  // namespace patchtest
