// Quick-control records: defaults, names, paths bound to patches, the
// binary block and the response curve.

#include <gtest/gtest.h>

#include <string>

#include "base/object/cmref.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/programs/vsuserparamset.h"
#include "plugin/streams/vstmemorystream.h"

namespace
{

struct CountingListener : IVsUserParamListener
{
    int32_t calls = 0;
    void userParamRebound(VsUserParamSet*, int32_t) override { ++calls; }
};

TEST(VsUserParamSet, DefaultsNamesAndPaths)
{
    VsUserParamSet set;
    EXPECT_EQ(set.getEntry(5)->target, -1);
    EXPECT_EQ(set.getEntry(5)->slot, 257);
    set.resetToDefaults();
    EXPECT_STREQ(set.getEntry(5)->name, "DCA Sustain");
    EXPECT_EQ(set.getEntry(5)->target, 239);
    EXPECT_EQ(set.getEntry(8), nullptr);

    set.setName(0, std::string(200, 'n').c_str());
    EXPECT_EQ(std::string(set.getEntry(0)->name), std::string(128, 'n'));

    const struct
    {
        const char* path;
        const char* want;
    } paths[] = {{"A/B/C", "P/B/C"}, {"Plain", "Plain"}, {"", ""}, {"/Lead", "P/Lead"}};
    for (const auto& p : paths)
    {
        set.setPath(1, p.path);
        set.rebasePaths("P");
        EXPECT_STREQ(set.getEntry(1)->path, p.want) << p.path;
    }
}

TEST(VsUserParamSet, BindsPatchesByPath)
{
    CmRef<VstSamplerPatch> program = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(nullptr, nullptr, "Piano"));
    VstSamplerPatch* layer = program->addChildFolder();
    VsUserParamSet set;
    CountingListener listener;
    set.addListener(&listener);
    set.setPath(0, "Piano/Folder 1");
    set.setPath(1, "Piano/Gone");
    set.resolvePatches(program.get());
    EXPECT_EQ(listener.calls, 8);
    EXPECT_EQ(set.getEntry(0)->patch, layer);
    EXPECT_EQ(set.getEntry(1)->patch, nullptr);
    EXPECT_STREQ(set.getEntry(1)->path, "");

    layer->setName("Soft");
    set.storePatchPaths(program.get());
    EXPECT_STREQ(set.getEntry(0)->path, "Soft");
    set.resolvePatches(nullptr);
    EXPECT_EQ(set.getEntry(0)->patch, nullptr);
    set.removeListener(&listener);
}

TEST(VsUserParamSet, WritesTheBlock)
{
    VsUserParamSet set;
    set.resetToDefaults();
    set.getCurve(2, true);
    VstMemoryStream stream;
    stream.setSwapBytes(1);
    ASSERT_TRUE(set.write(&stream));
    const uint8_t* b = stream.getBuffer();
    const auto be32 = [&](int64_t at)
    { return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]; };
    EXPECT_EQ(be32(0), 0x56735143u);  // 'VsQC'
    EXPECT_EQ(be32(4), uint32_t(stream.getDataSize() - 8));
    EXPECT_EQ(be32(8), 1u);
    EXPECT_EQ(be32(12), 8u);
    EXPECT_EQ(be32(16), 7u);  // first target
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 22)), "Cutoff");
}

TEST(VsParamCurve, RespondsWithinItsRange)
{
    VsParamCurve curve;
    curve.rangeMinimum = 13107;  // 0.2
    curve.rangeMaximum = 52428;  // 0.8
    const struct
    {
        float curvature;
        double x, want;
    } cases[] = {{0, 0.5, 0.5},   {0, 0.0, 0.0},           {0, 1.0, 1.0},
                 {0, 0.35, 0.25}, {0.5f, 0.35, 0.6299605}, {-0.5f, 0.35, 0.0914397}};
    for (const auto& c : cases)
    {
        curve.curvature = c.curvature;
        EXPECT_NEAR(VsParamCurve::evaluate(curve, c.x), c.want, 1e-5) << c.curvature << " " << c.x;
    }
}

}  // namespace
