#pragma once
// A sampler with one program for the import tests, a scratch folder with a
// short WAVE file in it, and the fixtures folder.

#include <string>

#include "engine/tests/programs/patchfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "testsupport/tempfolder.h"

namespace importtest
{

inline std::string fixture(const std::string& name)
{
    return std::string(ORV_SOURCE_DIR) + "/engine/tests/data/import/" + name;
}

// Counts the engine's file loads that a patch's import may reach.
struct CountingSampler : patchtest::TestSampler
{
    bool loadProgramFile(const VstPath&, VstSamplerPatch*, bool) override
    {
        ++fileLoads;
        return false;
    }
    bool loadBankFile(const VstPath&, VstSamplerPatch*) override
    {
        ++fileLoads;
        return false;
    }
    bool loadTextProgram(const VstPath&, VstSamplerPatch*, bool) override
    {
        ++fileLoads;
        return false;
    }
    int32_t importRexFile(const VstPath&, VstSamplerPatch*, KeyVelocityRangeStore&, bool) override
    {
        ++fileLoads;
        return 0;
    }

    int32_t fileLoads = 0;
};

struct ImportRig
{
    CountingSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Program 1");
    orvtest::TempFolder folder;
    std::string wave = folder.at("a.wav");

    ImportRig() { zonetest::writeWave(wave, 1000, 1); }
};

}  // namespace importtest
