// The program tree node: zone order, children, programs, paths and the
// post-order zone walk.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/patchsampleiterator.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/voices/voicegroup.h"
#include "engine/zones/vstsample.h"
#include "plugin/streams/vstpath.h"

namespace
{

// A sampler with its pool and root patch (freed before the pool).
struct TestSampler : IVstSampler
{
    CmRef<VstSamplesPool> pool;
    CmRef<VstSamplerPatch> root;
    int32_t outputs = 0;

    TestSampler()
    {
        pool = CmRef<VstSamplesPool>::adopt(new VstSamplesPool(nullptr, nullptr));
        root = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(this, nullptr, "ROOT PATCH"));
    }
    ~TestSampler() { root = CmRef<VstSamplerPatch>(); }
    IVstSampleStore* getSampleStore() const override { return pool.get(); }
    VoiceGroupNodePool* getVoiceGroupNodePool() const override { return nullptr; }
    int32_t getTotalOutputCount() const override { return outputs; }

    VstSamplerPatch* addProgram(const char* name)
    {
        VstSamplerPatch* program = root->addChildFolder();
        program->setRoot(root.get());
        program->setName(name);
        return program;
    }
    VstSample* addZone(VstSamplerPatch* patch, const char* name)
    {
        VstSample* zone = pool->createSample(patch);
        zone->setName(name);
        zone->sortIndex = VstSamplerPatch::kMaxSamples;
        patch->addSample(zone);
        return zone;
    }
};

std::string walk(VstSamplerPatch* top)
{
    std::string names;
    PatchSampleIterator zones(top);
    while (VstSample* zone = zones.next())
        names += std::string(zone->name()) + " ";
    return names;
}

TEST(VstSamplerPatch, ZoneOrderAndLimits)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Piano");
    std::vector<VstSample*> zones;
    for (int32_t index : {5, 1, 3, 0, 1})
    {
        VstSample* zone = sampler.pool->createSample(program);
        zone->sortIndex = index;
        zone->setName(std::to_string(index).c_str());
        program->addSample(zone);
        zones.push_back(zone);
    }
    program->addSample(zones[0]);
    ASSERT_EQ(program->getSampleCount(), 5);
    // 5, 1, 3 are appended (each at or above the count); 0 goes first; the
    // second 1 goes before the zone then numbered 1.
    EXPECT_EQ(walk(program), "0 1 5 1 3 ");
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(program->getSample(k)->sortIndex, k);
    EXPECT_EQ(program->getSample(5), nullptr);
    EXPECT_EQ(program->getSample(-1), nullptr);
    program->removeSample(zones[2], true);
    EXPECT_EQ(program->getSampleCount(), 4);
    EXPECT_EQ(sampler.pool->getZoneCount(), 4);
}

TEST(VstSamplerPatch, TreeProgramsPathsAndWalk)
{
    TestSampler sampler;
    VstSamplerPatch* piano = sampler.addProgram("Piano");
    VstSamplerPatch* layer1 = piano->addChildFolder();
    VstSamplerPatch* layer2 = piano->addChildFolder();
    VstSamplerPatch* deep = layer1->addChildFolder();
    EXPECT_STREQ(layer2->getNameText(), "Folder 2");
    layer2->setName("Layer 2");

    EXPECT_EQ(deep->getProgram(), piano);
    EXPECT_EQ(piano->getProgram(), piano);
    EXPECT_EQ(sampler.root->getProgram(), sampler.root.get());
    EXPECT_TRUE(piano->containsChild(deep, true));
    EXPECT_FALSE(piano->containsChild(deep, false));
    EXPECT_EQ(piano->getChild(2), nullptr);

    VstPath path;
    deep->getPath(path);
    EXPECT_STREQ(path.getString(), "Piano/Folder 1/Folder 1");
    const struct
    {
        VstSamplerPatch* from;
        const char* path;
        VstSamplerPatch* want;
    } finds[] = {
        {piano, "Piano/Layer 2", layer2},  {piano, "Layer 2", layer2},       {piano, "Piano//Folder 1/Folder 1", deep},
        {piano, "Other/Layer 2", nullptr}, {piano, "Layer 2/None", nullptr},
    };
    for (const auto& f : finds)
        EXPECT_EQ(f.from->findPatchByPath(f.path), f.want) << f.path;
    piano->setName("Default");
    EXPECT_EQ(piano->findPatchByPath("Anything/Layer 2"), layer2);

    sampler.addZone(piano, "p1");
    sampler.addZone(deep, "d1");
    sampler.addZone(layer1, "a1");
    sampler.addZone(layer2, "b1");
    sampler.addZone(layer2, "b2");
    EXPECT_EQ(walk(piano), "d1 a1 b1 b2 p1 ");
    EXPECT_EQ(walk(layer2), "b1 b2 ");
    EXPECT_EQ(walk(sampler.root.get()), "d1 a1 b1 b2 p1 ");

    // Zones reach their program's voice groups.
    VstSample* zone = deep->getSample(0);
    zone->voiceGroup = 4;
    EXPECT_EQ(zone->getVoiceGroup(), piano->getVoiceGroup(4));
    EXPECT_EQ(zone->getVoiceCount(), 16);
    EXPECT_EQ(piano->getVoiceGroup(16), nullptr);

    sampler.root->removeChild(piano);
    EXPECT_EQ(sampler.root->getChildCount(), 1);
    piano->removeChild(layer1);
    EXPECT_EQ(walk(piano), "b1 b2 p1 ");
}

}  // namespace
