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

struct ImportRig
{
    patchtest::TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Program 1");
    orvtest::TempFolder folder;
    std::string wave = folder.at("a.wav");

    ImportRig() { zonetest::writeWave(wave, 1000, 1); }
};

}  // namespace importtest
