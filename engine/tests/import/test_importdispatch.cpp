// The importers behind a patch's file and text imports: REX loops and text
// programs through loadSampleFile on the engine, region XML through the
// patch's registered reader.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/tests/import/importfixtures.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "plugin/streams/vstpath.h"

using namespace importtest;

namespace
{

class EngineRig : public samplertest::EngineSampler
{
public:
    EngineRig() { createEngine(); }
};

}  // namespace

TEST(ImportDispatch, LoadSampleFileSendsRexLoopsAndTextProgramsToTheirReaders)
{
    EngineRig engine;
    VstSamplerPatch* program = engine.getProgramPatch(0);
    ASSERT_NE(program, nullptr);

    KeyVelocityRangeStore range(60, 60, 0, 127);
    int32_t status = 0;
    EXPECT_EQ(program->loadSampleFile(VstPath(fixture("slices16.rx2").c_str()), range, true, status, false), nullptr);
    EXPECT_EQ(status, 16);
    ASSERT_EQ(program->getSampleCount(), 16);
    EXPECT_STREQ(program->getSample(15)->name(), "slices16 16");
    EXPECT_EQ(program->getSample(15)->lowKey, 75);

    orvtest::TempFolder folder;
    const std::string text = folder.at("Strings.txt");
    FILE* out = std::fopen(text.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("vst samples,default,samples,x,\n1,0,0,60,Violin,violin.wav,0,0,0,0,1,1,0,0,\n", out);
    std::fclose(out);
    EXPECT_EQ(program->loadSampleFile(VstPath(text.c_str()), range, true, status, false), nullptr);
    EXPECT_EQ(status, VstSamplerPatch::kOneItem);
    EXPECT_EQ(patchtest::ownZones(program), "Violin ");
    EXPECT_STREQ(program->getNameText(), "Strings");
}

TEST(ImportDispatch, RegionXmlGoesThroughTheRegisteredReaderAndOnlyLoadsSamples)
{
    ImportRig rig;
    const std::string bank = rig.folder.at("Bank.fxb");
    const std::string text = "<?xml version=\"1.0\"?>\r<vst-xml>\r<region id=\"1\" name=\"high\"><filename>" +
                             rig.wave + "</filename><startKey>70</startKey></region>\r" +
                             "<region id=\"2\" name=\"bank\"><filename>" + bank +
                             "</filename><startKey>40</startKey></region>\r</vst-xml>\r";
    KeyVelocityRangeStore range(48, 48, 0, 127);
    const int32_t changes = rig.sampler.changes;
    EXPECT_TRUE(rig.program->importRegionXml(text.c_str(), 0, range, false));
    // Reordered by key; the bank became a zone that names it.
    EXPECT_EQ(patchtest::ownZones(rig.program), "bank high ");
    EXPECT_EQ(rig.sampler.fileLoads, 0);
    EXPECT_GT(rig.sampler.changes, changes);
    // The caller's range is not moved by region XML.
    EXPECT_EQ(range.lowKey(), 48);

    // Text without regions changes nothing and is still accepted.
    const int32_t before = rig.sampler.changes;
    EXPECT_TRUE(rig.program->importRegionXml("<?xml version=\"1.0\"?><vst-xml/>", 0, range, false));
    EXPECT_EQ(rig.sampler.changes, before);
}
